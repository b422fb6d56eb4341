#include "search/textmatch.h"
