// Checked as a file of features/player/application: the folder above is
// another module.
#include "../presentation/player_key_map.h"
