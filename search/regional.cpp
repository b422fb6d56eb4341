#include "search/regional.h"
