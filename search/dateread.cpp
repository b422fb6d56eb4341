#include "search/dateread.h"
