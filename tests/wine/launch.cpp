// bm-launch.exe: starts a Windows program with exactly the command line and environment a
// test asks for, waits for it to end, and exits with its exit code.
//
//   bm-launch.exe [--env NAME=VALUE]... [--short] PROGRAM [TAIL]
//
// The program's command line is PROGRAM in double quotes, then, if TAIL is given, a blank
// and TAIL unchanged. Wine makes a program's command line from its Linux arguments and
// quotes them as it sees fit; a test that needs quotes of its own on the command line
// ("/s" with its quotes, say) hands the whole tail over as one argument, and this program
// passes it on as it is. PROGRAM is a Windows path, or an absolute Linux path, which is
// taken to be on drive Z:. The program inherits our standard streams, and it ends when we
// do: a test that kills us (or times out) leaves no Windows program behind to confuse the
// next test.
//
//   --env NAME=VALUE   sets the variable in the program's environment. Wine sets some
//                      variables (APPDATA, say) itself when a program is started from
//                      Linux, but leaves a Windows program's environment to its starter.
//   --short            starts the program by its 8.3 alias, as older Windows versions start
//                      screen savers, and prints "alias <path>" on stdout first.
// Everything is Unicode: arguments, paths and the environment reach the program whole.
//
// Exit code: the program's, or 255 (with a line on stderr) when it cannot be started.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <map>
#include <string>

namespace {

std::wstring WindowsPath(std::wstring path) {
    if (path.empty() || path.front() != L'/') return path;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return L"Z:" + path;
}

std::wstring ShortPath(const std::wstring& path) {
    std::wstring out(path.size() + 1, L'\0');
    const DWORD n = GetShortPathNameW(path.c_str(), out.data(), static_cast<DWORD>(out.size()));
    if (n == 0 || n >= out.size()) return path;
    out.resize(n);
    return out;
}

std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

// Windows keeps the names of variables without regard to case.
struct NameOrder {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    }
};
using Variables = std::map<std::wstring, std::wstring, NameOrder>;

// Our own environment with the variables given set: a block of NAME=VALUE strings, each
// ended by a NUL, the whole ended by another, sorted by name as Windows keeps them.
std::wstring Environment(const Variables& set) {
    Variables all;
    wchar_t* own = GetEnvironmentStringsW();
    for (const wchar_t* entry = own; *entry; entry += std::wcslen(entry) + 1) {
        const std::wstring text = entry;
        const auto eq = text.find(L'=', 1); // "=C:=C:\..." names start with "="
        if (eq != std::wstring::npos) all[text.substr(0, eq)] = text.substr(eq + 1);
    }
    FreeEnvironmentStringsW(own);
    for (const auto& [name, value] : set)
        all[name] = value;
    std::wstring block;
    for (const auto& [name, value] : all)
        block += name + L"=" + value + L'\0';
    return block + L'\0';
}

// A job that ends its processes when its last handle closes, which happens when we end,
// however we end.
HANDLE KillOnCloseJob() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job)
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

int Usage() {
    std::fprintf(stderr, "usage: bm-launch [--env NAME=VALUE]... [--short] PROGRAM [TAIL]\n");
    return 255;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    Variables variables;
    bool alias = false;
    int next = 1;
    for (; next < argc && argv[next][0] == L'-' && argv[next][1] == L'-'; ++next) {
        const std::wstring option = argv[next];
        if (option == L"--short") {
            alias = true;
        } else if (option == L"--env" && next + 1 < argc) {
            const std::wstring setting = argv[++next];
            const auto eq = setting.find(L'=');
            if (eq == std::wstring::npos || eq == 0) return Usage();
            variables[setting.substr(0, eq)] = setting.substr(eq + 1);
        } else {
            return Usage();
        }
    }
    if (argc - next != 1 && argc - next != 2) return Usage();
    std::wstring program = WindowsPath(argv[next]);
    if (alias) {
        program = ShortPath(program);
        _setmode(_fileno(stdout), _O_BINARY); // "\n", not "\r\n", for the tests reading it
        std::printf("alias %s\n", Utf8(program).c_str());
        std::fflush(stdout);
    }
    std::wstring commandLine = L"\"" + program + L"\"";
    if (argc - next == 2) commandLine += std::wstring(L" ") + argv[next + 1];
    std::wstring environment = Environment(variables);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    HANDLE job = KillOnCloseJob();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "bm-launch: cannot start %s (error %lu)\n", Utf8(program).c_str(),
                     GetLastError());
        return 255;
    }
    if (job) AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 255;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
