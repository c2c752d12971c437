// bm-launch.exe: starts a Windows program with exactly the command line a test asks for,
// waits for it to end, and exits with its exit code.
//
//   bm-launch.exe PROGRAM [TAIL]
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
// Exit code: the program's, or 255 (with a line on stderr) when it cannot be started.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string WindowsPath(std::string path) {
    if (path.empty() || path.front() != '/') return path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

// A job that ends its processes when its last handle closes, which happens when we end,
// however we end.
HANDLE KillOnCloseJob() {
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job)
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: bm-launch PROGRAM [TAIL]\n");
        return 255;
    }
    const std::string program = WindowsPath(argv[1]);
    std::string commandLine = "\"" + program + "\"";
    if (argc == 3) commandLine += std::string(" ") + argv[2];

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    HANDLE job = KillOnCloseJob();
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "bm-launch: cannot start %s (error %lu)\n", program.c_str(),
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
