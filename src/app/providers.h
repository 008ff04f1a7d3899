#pragma once

#include "core/state/providers.h"
#include "data/datasources/local/app_database_provider.h"
#include "data/repositories/profile_repository_impl.h"
#include "domain/repositories/repository_providers.h"

// The core providers the entry point and its tests wire together; each is
// declared and defined in the module that owns its type.
