// Checked as a header of core: angle brackets reach the app module's
// headers through the same roots as quotes.
#pragma once
#include <app/app_context.h>
