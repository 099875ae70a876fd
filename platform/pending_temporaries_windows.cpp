/*
 * Keeps a fixed table of wide paths that a console control handler deletes when the process is
 * being ended. Registering claims a slot atomically, copies the path and only then marks it Ready.
 * Windows runs the handler on a thread of its own, so it can read the table while other threads
 * register or release paths.
 */
#include "platform/pending_temporaries.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <mutex>
#include <string>

namespace fiche {
namespace {

constexpr int slot_count = 32;
constexpr std::size_t path_capacity = 32768;

enum SlotState : int { Free = 0, Filling = 1, Ready = 2 };

struct Slot {
    std::atomic<int> state{Free};
    wchar_t path[path_capacity];
};

std::array<Slot, slot_count> slots;

// Ctrl+C, Ctrl+Break and closing the console: the files go, then the
// default handler ends the process as it would have.
BOOL WINAPI remove_pending(DWORD) {
    for (Slot& slot : slots) {
        if (slot.state.load() == Ready) ::DeleteFileW(slot.path);
    }
    // FALSE means "not handled", so Windows goes on to the next handler; TRUE would keep the
    // process running after Ctrl+C.
    return FALSE;
}

void install_handler_once() {
    static std::once_flag once;
    std::call_once(once, [] { ::SetConsoleCtrlHandler(remove_pending, TRUE); });
}

}  // namespace

PendingTemporary::PendingTemporary(const std::filesystem::path& path) {
    const std::wstring& text = path.native();
    if (text.size() >= path_capacity) return;
    install_handler_once();
    for (int i = 0; i < slot_count; ++i) {
        int expected = Free;
        if (!slots[static_cast<std::size_t>(i)].state.compare_exchange_strong(expected, Filling)) continue;
        Slot& slot = slots[static_cast<std::size_t>(i)];
        text.copy(slot.path, text.size());
        // wstring::copy writes no terminating null, and DeleteFileW needs one.
        slot.path[text.size()] = L'\0';
        slot.state.store(Ready);
        slot_ = i;
        return;
    }
}

PendingTemporary::~PendingTemporary() {
    if (slot_ >= 0) slots[static_cast<std::size_t>(slot_)].state.store(Free);
}

}  // namespace fiche
