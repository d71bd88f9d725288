// A unit compiled only by PlantedIncludeTest, in the place of a file of a
// library: it includes what the test names on the command line.
#include ATOLL_PLANTED_INCLUDE
