/* Holds a file open without sharing, the way Excel holds an open workbook,
 * so that a check can see what the tool does with a target it cannot replace.
 *
 *   hold_file.exe FILE READY RELEASE
 *
 * Opens FILE with no sharing (no other process may read, write, delete or
 * rename it), then creates READY and waits until RELEASE exists (at most two
 * minutes), then closes FILE. Exit status 0, or 1 when FILE cannot be opened.
 */
#include <windows.h>
#include <stdio.h>

static int exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        fwprintf(stderr, L"usage: hold_file FILE READY RELEASE\n");
        return 64;
    }
    HANDLE held = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0 /* no sharing */, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (held == INVALID_HANDLE_VALUE) {
        fwprintf(stderr, L"hold_file: cannot open %ls (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    HANDLE ready = CreateFileW(argv[2], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
    for (int waited = 0; waited < 120000 && !exists(argv[3]); waited += 50) Sleep(50);
    CloseHandle(held);
    return 0;
}
