#pragma once

#include "app/providers_stores.h"
#include "core/network/connectivity_providers.h"
#include "core/platform/desktop_window_service.h"
#include "core/platform/platform_providers.h"
#include "core/state/providers.h"
