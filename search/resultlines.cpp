#include "search/resultlines.h"
