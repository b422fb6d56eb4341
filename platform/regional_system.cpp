#include "platform/regional_system.h"
