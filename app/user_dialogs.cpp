#include "app/user_dialogs.h"
