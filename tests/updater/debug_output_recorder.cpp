#include "debug_output_recorder.h"

#include <windows.h>

namespace {

std::string& Recorded()
{
    static std::string text;
    return text;
}

// Windows raises the wide form first and, when nothing handles it, the ANSI
// form; Wine raises the ANSI form only.  Taking only that one sees each piece
// once on both.
LONG CALLBACK RecordDebugOutput(EXCEPTION_POINTERS* exception)
{
    const EXCEPTION_RECORD* record = exception->ExceptionRecord;
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2) {
        const char* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        const size_t length = static_cast<size_t>(record->ExceptionInformation[0]);
        if (text != nullptr && length > 0) {
            Recorded().append(text, length - 1);  // the count includes the terminator
        }
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

void* handler = nullptr;

}  // namespace

DebugOutputRecorder::DebugOutputRecorder()
{
    Recorded().clear();
    handler = AddVectoredExceptionHandler(1, RecordDebugOutput);
}

DebugOutputRecorder::~DebugOutputRecorder()
{
    RemoveVectoredExceptionHandler(handler);
    handler = nullptr;
}

std::vector<std::wstring> DebugOutputRecorder::Lines() const
{
    std::vector<std::wstring> lines;
    const std::string& text = Recorded();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        const int length = static_cast<int>(end - start);
        std::wstring line(static_cast<size_t>(length), L'\0');
        const int converted = MultiByteToWideChar(CP_ACP, 0, text.data() + start, length, line.data(), length);
        line.resize(static_cast<size_t>(converted));
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}
