#include "compiler/library/library_requests.h"

TLibraryRequests LibraryRequests;
TLibraryDisables LibraryDisables;
