/*
 * Keeps a fixed table of paths that a signal handler can unlink without taking a lock or
 * allocating memory. A constructor claims a slot, fills it and marks it Ready; the destructor
 * frees it. The atomic state is what the registering threads and the handler share.
 */
#include "platform/pending_temporaries.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>

namespace fiche {
namespace {

constexpr int slot_count = 32;
constexpr std::size_t path_capacity = 4096;

// Filling reserves a slot for one thread while its path is incomplete; the handler skips it, as it
// acts on Ready alone.
enum SlotState : int { Free = 0, Filling = 1, Ready = 2 };

struct Slot {
    std::atomic<int> state{Free};
    char path[path_capacity];
};

std::array<Slot, slot_count> slots;

extern "C" void remove_pending_and_reraise(int signal_number) {
    for (Slot& slot : slots) {
        if (slot.state.load() == Ready) ::unlink(slot.path);
    }
    // The signal is blocked while its handler runs, so the raised one is delivered on return and
    // then meets the default action.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void install_handlers_once() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal_number : {SIGINT, SIGTERM}) {
            struct sigaction current {};
            if (::sigaction(signal_number, nullptr, &current) != 0) continue;
            // A signal the caller ignores or handles itself is left alone.
            if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
            struct sigaction handler {};
            handler.sa_handler = remove_pending_and_reraise;
            sigemptyset(&handler.sa_mask);
            ::sigaction(signal_number, &handler, nullptr);
        }
    });
}

}  // namespace

PendingTemporary::PendingTemporary(const std::filesystem::path& path) {
    const std::string text = path.string();
    // The terminating null needs a place too, so the longest path is 4095 bytes.
    if (text.size() >= path_capacity) return;
    install_handlers_once();
    for (int i = 0; i < slot_count; ++i) {
        int expected = Free;
        if (!slots[static_cast<std::size_t>(i)].state.compare_exchange_strong(expected, Filling)) continue;
        Slot& slot = slots[static_cast<std::size_t>(i)];
        std::memcpy(slot.path, text.c_str(), text.size() + 1);
        // Must come after the copy: from here on the handler may read the path.
        slot.state.store(Ready);
        slot_ = i;
        return;
    }
}

PendingTemporary::~PendingTemporary() {
    // Frees the slot only; removing or renaming the file is the owner's task.
    if (slot_ >= 0) slots[static_cast<std::size_t>(slot_)].state.store(Free);
}

}  // namespace fiche
