#include "search/listfile.h"
