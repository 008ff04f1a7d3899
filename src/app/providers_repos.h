#pragma once

#include "app/providers.h"
#include "domain/repositories/repository_providers.h"

// The catalogue and library repositories over the shared database; defined
// in providers_repos.cpp.
