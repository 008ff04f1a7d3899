#pragma once

// The repository interfaces of the domain, in one include.
#include "domain/repositories/channel_repository.h"
#include "domain/repositories/epg_repository.h"
#include "domain/repositories/library_repository.h"
#include "domain/repositories/playlist_repository.h"
#include "domain/repositories/profile_repository.h"
#include "domain/repositories/vod_repository.h"
