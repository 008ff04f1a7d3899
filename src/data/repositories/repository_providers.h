#pragma once

// The catalogue and library repositories over the shared database: declared
// for features in the domain, defined here in the data layer.
#include "domain/repositories/repository_providers.h"
