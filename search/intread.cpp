#include "search/intread.h"
