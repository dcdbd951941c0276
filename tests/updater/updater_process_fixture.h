#pragma once

#include <gtest/gtest.h>

#include <string>

#include "process_driver.h"
#include "test_files.h"
#include "test_processes.h"
#include "uninstall_entry_registration.h"

// An install tree whose main program is the probe program (it records how it
// was started), registered as the product's installation as the installer
// registers it, a staging tree, and the updater run against them.
struct UpdaterProcessTest : testing::Test {
    ScopedTempDir temp;
    ScopedInstallRegistration registration;
    std::wstring install = temp / L"Orvicap";
    std::wstring staging = temp / L"staging";
    std::wstring mainProgramDir = install + L"\\bin\\64bit";
    std::wstring updater = ModuleDirectory() + L"\\VLUpdater.exe";

    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectories(mainProgramDir));
        ASSERT_TRUE(CreateDirectories(staging));
        ASSERT_TRUE(registration.Register(install));
    }

    void InstallProbeAsMainProgram()
    {
        ASSERT_TRUE(CopyFileW((ModuleDirectory() + L"\\probe_app.exe").c_str(),
                              (mainProgramDir + L"\\Orvicap.exe").c_str(), FALSE));
    }

    void Stage(const std::wstring& relativePath, const std::string& content)
    {
        std::wstring path = staging + L"\\" + relativePath;
        ASSERT_TRUE(CreateDirectories(path.substr(0, path.find_last_of(L'\\'))));
        ASSERT_TRUE(WriteFileBytes(path, content));
    }

    // The pid of a process that has already ended.
    DWORD EndedProcessId()
    {
        StartedProcess probe;
        EXPECT_TRUE(StartProcess(L"\"" + ModuleDirectory() + L"\\probe_app.exe\" --sleep 0", probe));
        EXPECT_TRUE(probe.WaitForExit(10000));
        return probe.pid;
    }

    ProcessRunResult RunUpdater(const std::wstring& arguments, DWORD timeoutMs = 20000)
    {
        ProcessRunOptions options;
        options.applicationPath = updater;
        options.commandLine = L"\"" + options.applicationPath + L"\" " + arguments;
        options.timeoutMs = timeoutMs;
        return RunProcess(options);
    }

    // What a whole update leaves: exit 0 and no box, the staged file laid
    // over the install tree, the staging folder gone and the application
    // started again.
    void ExpectUpdatedAndRestarted(const ProcessRunResult& run, const std::wstring& installedFile,
                                   const std::string& content)
    {
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(ReadFileBytes(installedFile), content);
        EXPECT_FALSE(DirectoryExists(staging));
        EXPECT_TRUE(WaitForFile(mainProgramDir + L"\\started.txt", 10000)) << "the application was not restarted";
    }

    std::wstring StandardArguments(DWORD pid, const std::wstring& installRoot)
    {
        return L"--pid " + std::to_wstring(pid) + L" --install-root \"" + installRoot + L"\" --staging-dir \"" +
               staging + L"\"";
    }
};
