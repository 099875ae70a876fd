/*
 * Uses localtime_r, which fills the caller's tm and not a shared static one.
 */
#include "platform/local_time.h"

namespace fiche {

bool local_calendar_time(std::time_t t, std::tm& local) { return ::localtime_r(&t, &local) != nullptr; }

}  // namespace fiche
