#include "search/rangematch.h"
