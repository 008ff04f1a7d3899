// Checked as a file of core: libmpv belongs to the player's data layer.
#include <mpv/client.h>
