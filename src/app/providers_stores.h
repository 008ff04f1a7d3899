#pragma once

#include "app/providers.h"
#include "core/platform/platform_providers.h"
#include "core/platform/secure_storage.h"
#include "data/datasources/local/store_providers.h"
