#pragma once

#include "domain/entities/app_settings.h"
#include "domain/entities/parental_control_settings.h"
