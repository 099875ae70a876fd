#pragma once
// The local clock and calendar, as the operating system keeps them.

#include <ctime>

#include "base/cell_value.h"

namespace fiche {

// The local calendar time of `t`; false when the system cannot give one.
bool local_calendar_time(std::time_t t, std::tm& local);

// Now, in local time, to the microsecond.
DateTime local_now();

}  // namespace fiche
