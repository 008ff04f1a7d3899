#pragma once

#include "app/providers.h"
#include "data/repositories/channel_repository_impl.h"
#include "data/repositories/epg_repository_impl.h"
#include "data/repositories/library_repository_impl.h"
#include "data/repositories/repository_providers.h"
#include "data/repositories/vod_repository_impl.h"
