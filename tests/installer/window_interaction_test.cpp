/*
 * Drives a real installer window on the test thread and checks what it does. Tests send or post
 * mouse, hit-test, cursor and close messages at fixed client points. They then read the
 * InstallerState the window proc updates, the window's rectangle and update region, and the
 * message boxes a BoxWatcher catches. Sent messages are handled before SendMessageW returns.
 * Posted ones wait until something pumps the queue: DrainQueue, or the installation's own progress
 * reporting, which several tests use to deliver input while installing. A WM_QUIT left in the
 * thread queue stands for the end of the message loop, so tests can see that end without running a
 * loop.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "box_watcher.h"
#include "install_location.h"
#include "installer_constants.h"
#include "installer_entry.h"
#include "pixel_canvas.h"
#include "popup_window.h"
#include "test_files.h"
#include "test_processes.h"
#include "uninstall_entry_fixture.h"
#include "window_interaction.h"
#include "window_layout.h"

namespace {

// Client-area points that land on each control. The hit-test, cursor and hover tables below are
// built on them, so moving a control in the layout means moving its point here too.
constexpr POINT kClosePoint = {466, 14};
constexpr POINT kMinimizePoint = {434, 14};
constexpr POINT kInstallPoint = {240, 190};
constexpr POINT kCheckboxPoint = {36, 258};
constexpr POINT kLabelPoint = {60, 258};  // "已阅读并同意", between the checkbox and the link
// y = 323 lies below the 320-pixel closed client height, so this point only reaches the
// change-directory button while the location area is open (420 pixels high).
constexpr POINT kChangeDirPoint = {397, 323};
constexpr POINT kToggleCentre = {440, 259};
constexpr POINT kEmptyBodyPoint = {240, 290};
constexpr POINT kHeaderPoint = {100, 60};
constexpr DWORD kBoxAppearsMs = 10000;

// The current user's desktop folder joined with the display name and shortcut extension. If the
// folder lookup fails, the buffer stays zeroed and the result starts with a bare backslash.
std::wstring DesktopShortcutPath()
{
    wchar_t desktop[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_DESKTOP, nullptr, SHGFP_TYPE_CURRENT, desktop);
    return std::wstring(desktop) + L"\\" + kDisplayName + kShortcutExtension;
}

// x goes in the low word and y in the high word. For example, {466, 14} packs to 0x000E01D2.
LPARAM At(POINT point)
{
    return MAKELPARAM(point.x, point.y);
}

// Reads the layout the window computed, so it is only meaningful after the window exists. A link
// rect of 100..160 by 250..266 gives (130, 258), with integer division truncating.
POINT LinkPoint(const InstallerState& state)
{
    const RECT& link = state.view.layout.licenseLinkRect;
    return {(link.left + link.right) / 2, (link.top + link.bottom) / 2};
}

// A real installer window on this thread, with the product's machine state
// (uninstall entry, desktop shortcut) cleared before and after.
struct InstallerWindowTest : testing::Test {
    // Members are built in declaration order and torn down in reverse. The window holds a
    // reference to state, so TearDown destroys the window before state goes away.
    ScopedGdiplus gdiplus;
    ScopedUninstallEntry entry;
    ScopedTempDir temp;
    InstallerState state;
    HWND window = nullptr;

    // COM is initialised apartment-threaded on this thread before any window exists. The shortcut
    // is deleted so that tests checking for it start without one.
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        DeleteFileW(DesktopShortcutPath().c_str());
        RegisterPopupClass(GetModuleHandleW(nullptr), kInstallerWindowClass, InstallerWindowProc);
    }

    void TearDown() override
    {
        // A successful installation already destroys the window, hence the IsWindow check.
        // Draining afterwards dispatches leftover posted clicks and discards any quit request, so
        // the next test starts with an empty queue.
        if (IsWindow(window)) {
            DestroyWindow(window);
        }
        DrainQueue();
        DeleteFileW(DesktopShortcutPath().c_str());
        CoUninitialize();
    }

    // Created and shown the way the program does it.
    void Open()
    {
        // CreateInstallerWindow reads the uninstall entry and sizes itself before it is shown.
        // UpdateWindow then paints synchronously, so the layout exists when Open returns.
        window = CreateInstallerWindow(GetModuleHandleW(nullptr), state);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
    }

    // An installation the window finds through the uninstall entry.
    std::wstring PlantInstallation()
    {
        // The location is written only in the 32-bit registry view, the same view the tests read
        // back and ScopedUninstallEntry clears.
        const std::wstring dir = temp / L"Installed\\Orvicap";
        EXPECT_TRUE(CreateDirectories(ProgramDir(dir)));
        EXPECT_TRUE(WriteFileBytes(MainProgramPath(dir), "installed program"));
        WriteEntryString(KEY_WOW64_32KEY, L"InstallLocation", dir);
        return dir;
    }

    // Both messages are sent, so the whole click is handled before Click returns, including an
    // installation run from it. The release is skipped when the press handler already destroyed
    // the window.
    void Click(POINT point)
    {
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(point));
        if (IsWindow(window)) {
            SendMessageW(window, WM_LBUTTONUP, 0, At(point));
        }
    }

    // Only queued here: these reach the window when something pumps messages, for example inside a
    // running installation, which is where the tests need them.
    void PostClick(POINT point)
    {
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(point));
        PostMessageW(window, WM_LBUTTONUP, 0, At(point));
    }

    // An install directory inside the temporary folder keeps every write under it. Setting the
    // agreement lets the install button proceed instead of asking for it.
    void PrepareInstall()
    {
        state.view.installDir = temp / L"Program Files\\Orvicap";
        state.view.agreed = true;
    }

    // True when any region was invalidated since the last ValidateRect. Callers validate first, so
    // the result reflects only the message under test.
    bool Invalidated() const
    {
        RECT update{};
        return GetUpdateRect(window, &update, FALSE) != FALSE;
    }

    // Removes only a WM_QUIT and leaves every other queued message in place.
    static bool TakeQuitRequest()
    {
        MSG message;
        return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    }

    // Dispatches what is queued; true when a quit request was among it.
    static bool DrainQueue()
    {
        // WM_QUIT has no target window, so it is noted rather than dispatched. Every other message
        // goes to its window procedure until the queue is empty.
        bool quit = false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
            } else {
                DispatchMessageW(&message);
            }
        }
        return quit;
    }

    RECT WindowRect() const
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
};

TEST_F(InstallerWindowTest, FirstStartOpens480By320CentredWithTheDefaultDirectory)
{
    Open();
    const RECT rect = WindowRect();
    // The window is centred on the primary screen. On a 1920 by 1080 screen that gives left (1920
    // - 480) / 2 = 720 and top (1080 - 320) / 2 = 380.
    EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - 480) / 2);
    EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - 320) / 2);
    EXPECT_EQ(rect.right - rect.left, 480);
    EXPECT_EQ(rect.bottom - rect.top, 320);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_STREQ(className, L"VelorinVidronaInstallerWnd");
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"Orvicap");
    // Of the four style bits masked here, only WS_POPUP may be set: no caption, system menu or
    // sizing frame.
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME),
              static_cast<LONG>(WS_POPUP));
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    EXPECT_FALSE(state.view.expanded);
    EXPECT_FALSE(state.view.alreadyInstalled);
    EXPECT_FALSE(state.view.agreed);
    EXPECT_EQ(state.view.installDir, DefaultInstallDir());
    EXPECT_EQ(state.view.statusText, L"");
    // This test program has no version block, so the window falls back.
    EXPECT_EQ(state.view.productVersion, L"1.0.0.0");
    EXPECT_EQ(state.view.layout.clientHeight, 320);
}

TEST_F(InstallerWindowTest, ExistingInstallationOpensTheLocationAreaFixedToIt)
{
    const std::wstring installed = PlantInstallation();
    // Created without Open so that the size can be checked before ShowWindow and the first paint.
    window = CreateInstallerWindow(GetModuleHandleW(nullptr), state);
    ASSERT_NE(window, nullptr);
    // Already before it is first shown and painted.
    EXPECT_EQ(WindowRect().bottom - WindowRect().top, 420);
    EXPECT_EQ(state.view.layout.clientHeight, 420);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);

    EXPECT_TRUE(state.view.alreadyInstalled);
    EXPECT_TRUE(state.view.expanded);
    EXPECT_EQ(state.view.installDir, installed);
    EXPECT_EQ(state.view.statusText, kAlreadyInstalledNotice);

    // The greyed change-directory button has no hover look and ignores
    // clicks: no folder picker opens.
    BoxWatcher watcher([](WatchedBox&) { return IDCANCEL; });
    // The change-directory point sits in the open location area, which the planted installation
    // opened.
    SendMessageW(window, WM_MOUSEMOVE, 0, At(kChangeDirPoint));
    EXPECT_FALSE(state.view.changeDirHover);
    // A picker would hold the click until the watcher had cancelled it (its
    // OK button would choose a folder, which Wine's picker may answer by
    // opening that folder instead of closing).
    Click(kChangeDirPoint);
    EXPECT_TRUE(watcher.Boxes().empty());
    EXPECT_EQ(state.view.installDir, installed);
}

struct HitCase {
    POINT point;
    LRESULT expected;
};

// Points in the header band (y below 150) report HTCAPTION except inside the two buttons. The
// pairs (452, 0)-(479, 27) and (420, 0)-(447, 27) are opposite corners of close and minimise.
// (419, 27) and (460, 28) lie just outside the buttons, and (240, 150) is the body's first row.
TEST_F(InstallerWindowTest, HeaderBandDragsTheWindowExceptOnItsButtons)
{
    Open();
    const RECT rect = WindowRect();
    const HitCase cases[] = {
        {{10, 10}, HTCAPTION},   {{240, 149}, HTCAPTION}, {{450, 5}, HTCAPTION},  {{419, 27}, HTCAPTION},
        {{452, 0}, HTCLIENT},    {{479, 27}, HTCLIENT},   {{420, 0}, HTCLIENT},   {{447, 27}, HTCLIENT},
        {{240, 150}, HTCLIENT},  {{240, 300}, HTCLIENT},  {{460, 28}, HTCAPTION},
    };
    for (const HitCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "(" << row.point.x << ", " << row.point.y << ")");
        // WM_NCHITTEST carries screen coordinates, so the window origin is added to each client
        // point.
        const POINT screen = {rect.left + row.point.x, rect.top + row.point.y};
        EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), row.expected);
    }
}

struct CursorCase {
    const char* where;
    POINT point;
    bool expanded;
    bool hand;
};

// The planted installation opens the location area, so the first row's expanded = false makes the
// loop click the toggle closed. The last row opens it again.
TEST_F(InstallerWindowTest, HandCursorOverEveryActiveElementOnly)
{
    PlantInstallation();
    Open();
    const POINT link = LinkPoint(state);
    const CursorCase cases[] = {
        {"close", kClosePoint, false, true},
        {"minimise", kMinimizePoint, false, true},
        {"install", kInstallPoint, false, true},
        {"checkbox", kCheckboxPoint, false, true},
        {"link", link, false, true},
        {"toggle", kToggleCentre, false, true},
        {"label", kLabelPoint, false, false},
        {"header", kHeaderPoint, false, false},
        {"body", kEmptyBodyPoint, false, false},
        {"change directory, area closed", {397, 312}, false, false},
        {"change directory, already installed", kChangeDirPoint, true, false},
    };
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    for (const CursorCase& row : cases) {
        SCOPED_TRACE(row.where);
        // Each row's open or closed state is reached by clicking the toggle, which also changes
        // the window height, so the rectangle is read afresh below.
        if (state.view.expanded != row.expanded) {
            Click(kToggleCentre);
        }
        const RECT rect = WindowRect();
        // WM_SETCURSOR carries no point, so the real cursor is moved over the spot first. Clearing
        // the cursor means the check sees only what the handler set.
        SetCursorPos(rect.left + row.point.x, rect.top + row.point.y);
        SetCursor(nullptr);
        EXPECT_EQ(SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  TRUE);
        EXPECT_EQ(GetCursor(), row.hand ? hand : arrow);
    }
    // Without an installation the open area's button gives the hand, also while the bar is shown.
    state.view.alreadyInstalled = false;
    // Set directly on the state, without a new window, to check the branch where no installation
    // exists but an installation is running.
    state.installing = true;
    const RECT rect = WindowRect();
    for (POINT point : {kChangeDirPoint, kInstallPoint}) {
        SetCursorPos(rect.left + point.x, rect.top + point.y);
        SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), hand);
    }
}

// The install button's hover flag lies beside the view, the others in it, so
// a flag is named by a function that reaches it.
using HoverFlag = bool& (*)(InstallerState&);

bool& CloseHover(InstallerState& s)
{
    return s.view.closeHover;
}

bool& MinimizeHover(InstallerState& s)
{
    return s.view.minimizeHover;
}

bool& InstallHover(InstallerState& s)
{
    return s.installHover;
}

bool& LinkHover(InstallerState& s)
{
    return s.view.linkHover;
}

bool& CustomHover(InstallerState& s)
{
    return s.view.customHover;
}

bool& ChangeDirHover(InstallerState& s)
{
    return s.view.changeDirHover;
}

// One move of the pointer: where it goes, which hover flag should then be the only one set, and
// whether the move should invalidate the window.
struct HoverCase {
    const char* where;
    POINT point;
    HoverFlag flag;  // the flag that is set there, or null
    bool repaints;
};

// A repaint happens only when some flag changes. "install again" keeps InstallHover, so nothing is
// invalidated. "checkbox" sets no flag but clears ChangeDirHover, so it repaints. "label" follows
// the checkbox with no flag on either, so it does not.
TEST_F(InstallerWindowTest, HoverFlagsFollowThePointerAndRepaintOnlyOnChange)
{
    state.view.agreed = true;
    Open();
    // Opening the location area puts the change-directory button on screen for its row.
    Click(kToggleCentre);
    const POINT link = LinkPoint(state);
    const HoverCase moves[] = {
        {"body", kEmptyBodyPoint, nullptr, false},
        {"install", kInstallPoint, InstallHover, true},
        {"install again", {kInstallPoint.x + 5, kInstallPoint.y}, InstallHover, false},
        {"close", kClosePoint, CloseHover, true},
        {"minimise", kMinimizePoint, MinimizeHover, true},
        {"link", link, LinkHover, true},
        {"toggle", kToggleCentre, CustomHover, true},
        {"change directory", kChangeDirPoint, ChangeDirHover, true},
        {"checkbox", kCheckboxPoint, nullptr, true},
        {"label", kLabelPoint, nullptr, false},
    };
    const HoverFlag flags[] = {CloseHover, MinimizeHover, InstallHover, LinkHover, CustomHover, ChangeDirHover};
    for (const HoverCase& move : moves) {
        SCOPED_TRACE(move.where);
        ValidateRect(window, nullptr);
        SendMessageW(window, WM_MOUSEMOVE, 0, At(move.point));
        // Every flag other than the expected one must be false after each move.
        for (HoverFlag flag : flags) {
            EXPECT_EQ(flag(state), flag == move.flag);
        }
        EXPECT_EQ(Invalidated(), move.repaints);
    }
    // While installing, the progress bar has no hover look.
    state.installing = true;
    SendMessageW(window, WM_MOUSEMOVE, 0, At(kInstallPoint));
    EXPECT_FALSE(state.installHover);
}

struct PressCase {
    const char* how;
    POINT down;
    POINT up;
    bool quits;
};

// A quit request comes only when both press and release hit the close button, here at (466, 14)
// then (455, 3), both inside 452..479 by 0..27. closePressed is cleared after every release,
// whatever its outcome.
TEST_F(InstallerWindowTest, CloseButtonEndsTheLoopOnReleaseOverItselfAfterAPressOnIt)
{
    Open();
    const PressCase cases[] = {
        {"press and release on it", kClosePoint, {455, 3}, true},
        {"released elsewhere", kClosePoint, kEmptyBodyPoint, false},
        {"pressed elsewhere", kEmptyBodyPoint, kClosePoint, false},
        {"pressed on minimise", kMinimizePoint, kClosePoint, false},
    };
    // The minimise button acts at once, on the press.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(kMinimizePoint));
    // The press alone minimised the window, so it is restored before the close cases are clicked.
    EXPECT_TRUE(IsIconic(window));
    ShowWindow(window, SW_RESTORE);
    for (const PressCase& row : cases) {
        SCOPED_TRACE(row.how);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(row.down));
        SendMessageW(window, WM_LBUTTONUP, 0, At(row.up));
        EXPECT_FALSE(state.closePressed);
        EXPECT_EQ(TakeQuitRequest(), row.quits);
        // The loop ends; the window itself is not destroyed by the button.
        EXPECT_TRUE(IsWindow(window));
        if (IsIconic(window)) {
            ShowWindow(window, SW_RESTORE);
        }
    }
    EXPECT_FALSE(IsIconic(window));
}

TEST_F(InstallerWindowTest, ToggleGrowsAndShrinksTheWindowAtTheBottom)
{
    Open();
    // Moving the window first shows that growing and shrinking keep the top-left corner at (100,
    // 120). It starts closed, so the first click gives 420.
    SetWindowPos(window, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    for (int expected : {420, 320, 420}) {
        SCOPED_TRACE(expected);
        ValidateRect(window, nullptr);
        Click(kToggleCentre);
        const RECT rect = WindowRect();
        EXPECT_EQ(rect.left, 100);
        EXPECT_EQ(rect.top, 120);
        EXPECT_EQ(rect.right - rect.left, 480);
        EXPECT_EQ(rect.bottom - rect.top, expected);
        EXPECT_EQ(state.view.expanded, expected == 420);
        EXPECT_EQ(state.view.layout.clientHeight, expected);
        EXPECT_TRUE(Invalidated());
    }
}

TEST_F(InstallerWindowTest, CheckboxTogglesTheAgreementAndItsLabelDoesNot)
{
    Open();
    // Two clicks on the checkbox go from false to true and back to false, and each one invalidates
    // the window.
    for (bool expected : {true, false}) {
        ValidateRect(window, nullptr);
        Click(kCheckboxPoint);
        EXPECT_EQ(state.view.agreed, expected);
        EXPECT_TRUE(Invalidated());
    }
    ValidateRect(window, nullptr);
    Click(kLabelPoint);
    EXPECT_FALSE(state.view.agreed);
    EXPECT_FALSE(Invalidated());
}

TEST_F(InstallerWindowTest, InstallWithoutTheAgreementAsksForItAndInstallsNothing)
{
    Open();
    // Set without setting the agreement, so the click must stop at the agreement prompt and create
    // no directory.
    state.view.installDir = temp / L"Program Files\\Orvicap";
    BoxWatcher watcher;
    Click(kInstallPoint);

    const std::vector<WatchedBox> boxes = watcher.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kAgreeFirstMessage);
    EXPECT_EQ(boxes[0].caption, L"Orvicap");
    EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(boxes[0].owner, window);
    EXPECT_FALSE(DirectoryExists(state.view.installDir));
    EXPECT_FALSE(state.installing);
}

// Waits up to ten seconds for the started program's record, then reads whatever is there as UTF-8.
std::wstring StartRecordOf(const std::wstring& installDir)
{
    const std::wstring record = ProgramDir(installDir) + L"\\started.txt";
    WaitForFile(record, 10000);
    return Utf8ToWideForTest(ReadFileBytes(record));
}

TEST_F(InstallerWindowTest, SuccessfulInstallationReportsStartsTheProgramAndDestroysTheWindow)
{
    Open();
    PrepareInstall();
    BoxWatcher watcher;
    Click(kInstallPoint);

    const std::vector<WatchedBox> boxes = watcher.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kInstallCompleteMessage);
    EXPECT_EQ(boxes[0].caption, L"Orvicap");
    EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(boxes[0].owner, window);
    // A successful run destroys the window itself, and that leaves a quit request in the queue.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(TakeQuitRequest()) << "destroying the window ends the message loop";
    EXPECT_TRUE(FileExists(state.view.installDir + L"\\uninstall.exe"));
    // probe_app stands in for the main program: it records its command line and directory.
    const std::wstring record = StartRecordOf(state.view.installDir);
    EXPECT_NE(record.find(MainProgramPath(state.view.installDir)), std::wstring::npos)
        << testing::PrintToString(record);
    EXPECT_NE(record.find(L"\n" + ProgramDir(state.view.installDir) + L"\n"), std::wstring::npos)
        << "not started in bin\\64bit: " << testing::PrintToString(record);
}

TEST_F(InstallerWindowTest, FailedInstallationShowsItsMessageAndAllowsAnotherAttempt)
{
    Open();
    PrepareInstall();
    ASSERT_TRUE(WriteFileBytes(temp / L"a-file", "x"));
    // The path runs through an existing file, so the install directory can never be created. Each
    // press therefore fails and reports the error in a box.
    state.view.installDir = temp / L"a-file\\Orvicap";
    BoxWatcher watcher;
    Click(kInstallPoint);
    Click(kInstallPoint);

    const std::vector<WatchedBox> boxes = watcher.Boxes();
    ASSERT_EQ(boxes.size(), 2u) << "the second press did not run the installation again";
    for (const WatchedBox& box : boxes) {
        EXPECT_EQ(box.text, kCannotCreateInstallDirMessage);
        EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(box.owner, window);
    }
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(state.installing);
    EXPECT_EQ(state.view.statusText, kCannotCreateInstallDirMessage);
}

// Posts a close click (press and release on the button) with the first
// paint that shows extraction progress, so that the extraction's own
// progress report is what takes it.
struct CloseClickDuringExtraction {
    // A window procedure gets no context pointer, so the hook keeps the replaced procedure, the
    // watched state and the posted flag in statics. The constructor resets them for each test.
    static inline WNDPROC original = nullptr;
    static inline const InstallerState* state = nullptr;
    static inline bool posted = false;

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Fires once, on the first paint during installation that shows progress above zero. The
        // posted click is then dispatched by whichever message pump runs next, inside the
        // extraction.
        if (message == WM_PAINT && !posted && state->installing && state->progress > 0) {
            posted = true;
            PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(kClosePoint));
            PostMessageW(window, WM_LBUTTONUP, 0, At(kClosePoint));
        }
        return CallWindowProcW(original, window, message, wParam, lParam);
    }

    CloseClickDuringExtraction(HWND window, const InstallerState& watched)
    {
        state = &watched;
        posted = false;
        // SetWindowLongPtrW returns the previous procedure, which Proc forwards every message to,
        // so the window otherwise behaves as before.
        original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
};

TEST_F(InstallerWindowTest, CloseButtonDuringExtractionStopsItAndASecondClickEndsTheProgram)
{
    Open();
    PrepareInstall();
    CloseClickDuringExtraction closeClick(window, state);
    BoxWatcher watcher;
    Click(kInstallPoint);

    ASSERT_TRUE(CloseClickDuringExtraction::posted) << "no progress was painted";
    const std::vector<WatchedBox> boxes = watcher.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kExtractionFailedMessage);
    EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(boxes[0].owner, window);
    EXPECT_TRUE(IsWindow(window)) << "the window must stay to say what happened";
    EXPECT_FALSE(state.installing);
    EXPECT_FALSE(TakeQuitRequest()) << "the stopped extraction took the close click's quit request";

    // The file written before the click stays; the rest of the run never came.
    int payloadFilesWritten = 0;
    const std::wstring& installDir = state.view.installDir;
    for (const std::wstring& file : {MainProgramPath(installDir), ProgramDir(installDir) + L"\\VLUpdater.exe",
                                     installDir + L"\\docs\\readme.txt"}) {
        payloadFilesWritten += FileExists(file) ? 1 : 0;
    }
    EXPECT_EQ(payloadFilesWritten, 1);
    EXPECT_FALSE(FileExists(state.view.installDir + L"\\uninstall.exe"));
    EXPECT_FALSE(FileExists(state.view.installDir + L"\\uninstall.ini"));
    EXPECT_FALSE(ReadEntryValue(KEY_WOW64_32KEY, L"InstallLocation").present);
    EXPECT_FALSE(FileExists(DesktopShortcutPath()));

    // With nothing running, the same button now leaves a quit request in the queue.
    Click(kClosePoint);
    EXPECT_TRUE(TakeQuitRequest()) << "the second click must end the program";
}

// One way a close request can reach the window, as the message and parameters it arrives with.
struct CloseRequest {
    const char* how;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Alt+F4 reaches the window as a system key, which the default handling
// turns into SC_CLOSE and then WM_CLOSE; the taskbar sends SC_CLOSE.
const CloseRequest kCloseRequests[] = {
    {"WM_CLOSE", WM_CLOSE, 0, 0},
    {"taskbar close", WM_SYSCOMMAND, SC_CLOSE, 0},
    {"Alt+F4", WM_SYSKEYDOWN, VK_F4, 0x20000001 | (0x3E << 16)},
};

TEST_F(InstallerWindowTest, SystemCloseRequestEndsTheProgramWhenNotInstalling)
{
    for (const CloseRequest& request : kCloseRequests) {
        SCOPED_TRACE(request.how);
        // Each request destroys the window, so a fresh one is opened for every case.
        Open();
        PostMessageW(window, request.message, request.wParam, request.lParam);
        EXPECT_TRUE(DrainQueue()) << "the message loop would not end";
        EXPECT_FALSE(IsWindow(window));
    }
}

TEST_F(InstallerWindowTest, SystemCloseRequestDuringInstallationIsIgnored)
{
    for (const CloseRequest& request : kCloseRequests) {
        SCOPED_TRACE(request.how);
        ScopedTempDir installRoot;
        // The previous case installed and wrote the uninstall entry, so both the entry and the
        // state are reset. Otherwise Open would find an installation.
        ScopedUninstallEntry::Remove();
        state = InstallerState{};
        Open();
        PrepareInstall();
        state.view.installDir = installRoot / L"Orvicap";
        BoxWatcher watcher;
        // Queued now, dispatched by the extraction's first progress report.
        PostMessageW(window, request.message, request.wParam, request.lParam);
        Click(kInstallPoint);

        const std::vector<WatchedBox> boxes = watcher.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kInstallCompleteMessage) << "the installation did not run to its end";
        // The window must still be the box's owner when the box appears, which proves the close
        // request did not destroy it mid-installation.
        EXPECT_TRUE(boxes[0].ownerWasWindow) << "the window was destroyed during the installation";
        EXPECT_TRUE(FileExists(MainProgramPath(state.view.installDir)));
        // Waits for the started program to finish writing its record before the case's temporary
        // folder is removed.
        StartRecordOf(state.view.installDir);
        DrainQueue();
        TakeQuitRequest();
    }
}

TEST_F(InstallerWindowTest, DuringInstallationOnlyTheInstallAndChangeDirectoryButtonsAreInert)
{
    Open();
    PrepareInstall();
    // Boxes without buttons are cancelled and the rest get their default button, so any unexpected
    // box ends the wait without adding an action.
    BoxWatcher watcher([](WatchedBox& box) { return box.buttons.empty() ? IDCANCEL : DefaultButton(box); });
    // All dispatched inside the pipeline, while it runs.
    PostClick(kCheckboxPoint);
    PostClick(kToggleCentre);
    PostClick(kChangeDirPoint);
    PostClick(kInstallPoint);
    Click(kInstallPoint);

    const std::vector<WatchedBox> boxes = watcher.Boxes();
    ASSERT_EQ(boxes.size(), 1u) << "a second installation or a folder picker was started";
    EXPECT_EQ(boxes[0].text, kInstallCompleteMessage);
    // The posted checkbox and toggle clicks still act during the run (agreement goes false, area
    // opens), while the posted change-directory and install clicks have no effect.
    EXPECT_FALSE(state.view.agreed) << "the checkbox did not react";
    EXPECT_TRUE(state.view.expanded) << "the toggle did not react";
    EXPECT_EQ(state.view.installDir, temp / L"Program Files\\Orvicap");
}

BOOL CALLBACK NoteFirstVisibleEdit(HWND child, LPARAM found)
{
    // Sixteen characters are enough to compare against "Edit", and the comparison ignores case.
    // Returning FALSE stops the walk at the first visible match.
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Edit") != 0 || !IsWindowVisible(child)) {
        return TRUE;
    }
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

// The folder picker's name field: a direct child of Wine's dialog, but
// nested in a combo box and further panes in Windows' own.
HWND FirstVisibleEditBelow(HWND dialog)
{
    HWND edit = nullptr;
    // EnumChildWindows visits all descendants, not only direct children, so an edit nested inside
    // a combo box is found too.
    EnumChildWindows(dialog, NoteFirstVisibleEdit, reinterpret_cast<LPARAM>(&edit));
    return edit;
}

TEST_F(InstallerWindowTest, ChangeDirectoryAppendsTheProductFolderToThePickedOne)
{
    Open();
    Click(kToggleCentre);
    const std::wstring picked = temp / L"Apps";
    ASSERT_TRUE(CreateDirectories(picked));
    // A notice is placed in the status text to show that cancelling keeps it and picking a folder
    // clears it.
    state.view.statusText = kExtractionFailedMessage;
    const std::wstring before = state.view.installDir;

    {
        BoxWatcher cancel([](WatchedBox&) { return IDCANCEL; });
        Click(kChangeDirPoint);
        ASSERT_EQ(cancel.Boxes().size(), 1u) << "no folder picker opened";
        EXPECT_EQ(cancel.Boxes()[0].caption, kPickFolderTitle);
    }
    EXPECT_EQ(state.view.installDir, before) << "cancelling changed the directory";
    EXPECT_EQ(state.view.statusText, kExtractionFailedMessage);

    BoxWatcher choose([&picked](WatchedBox& box) {
        const HWND edit = FirstVisibleEditBelow(box.window);
        if (edit != nullptr) {
            // The timeout keeps the callback from hanging if the dialog stops answering, waiting
            // at most 500 ms.
            SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(picked.c_str()), SMTO_ABORTIFHUNG, 500,
                                nullptr);
        }
        return IDOK;
    });
    ValidateRect(window, nullptr);
    Click(kChangeDirPoint);
    // The picked folder gains the product's folder name as its last component.
    EXPECT_EQ(state.view.installDir, picked + L"\\Orvicap");
    EXPECT_EQ(state.view.statusText, L"") << "the notice stays after a folder was picked";
    EXPECT_TRUE(Invalidated());
}

}  // namespace
