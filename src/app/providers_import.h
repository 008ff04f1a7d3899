#pragma once

#include "app/providers.h"
#include "data/services/import_service_provider.h"

// The import service's provider; defined in providers_import.cpp.
