#include "search/paths.h"
