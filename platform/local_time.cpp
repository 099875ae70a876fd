/*
 * Reads the system clock once and takes both the calendar fields and the microseconds from that
 * reading.
 */
#include "platform/local_time.h"

#include <chrono>

namespace fiche {

DateTime local_now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    local_calendar_time(seconds, local);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
            static_cast<int>(micros)};
}

}  // namespace fiche
