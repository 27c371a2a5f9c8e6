/* A stand-in for quake2.exe: records its command line and current folder, runs as long as asked, then exits with the status asked for. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

/* The tests read these names; the record appears whole, by a rename, once it is written. */
#define RECORD "fakegame.txt"
#define STATUS "fakegame-status.txt"
#define RUNTIME "fakegame-runtime.txt"
#define RECORDED_EVENT "KestrixFakeGameRecorded"

int main(void) {
    char folder[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    FILE* out = fopen(RECORD ".part", "wb");
    if (out == NULL || length == 0 || length >= sizeof folder) return 90;
    /* GetCommandLineA, not argv: the test wants the line exactly as the launcher passed it. */
    fprintf(out, "%s\n%s\n", GetCommandLineA(), folder);
    if (fclose(out) != 0 || !MoveFileExA(RECORD ".part", RECORD, MOVEFILE_REPLACE_EXISTING)) return 91;

    /* A launcher that ended at once cannot wait for us: the test waits for this event. */
    HANDLE recorded = OpenEventA(EVENT_MODIFY_STATE, FALSE, RECORDED_EVENT);
    if (recorded != NULL) {
        SetEvent(recorded);
        CloseHandle(recorded);
    }

    /* A game that is played a while: as many milliseconds as this file says. */
    unsigned long runtime = 0;
    FILE* played = fopen(RUNTIME, "rb");
    if (played != NULL) {
        if (fscanf(played, "%lu", &runtime) != 1) runtime = 0;
        fclose(played);
        Sleep(runtime);
    }

    unsigned long status = 0;
    FILE* in = fopen(STATUS, "rb");
    if (in != NULL) {
        if (fscanf(in, "%lu", &status) != 1) status = 92;
        fclose(in);
    }
    return (int)status;
}
