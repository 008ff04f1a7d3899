#pragma once

// The program's icon group; the window class uses it.
#define IDI_APP_ICON 101
