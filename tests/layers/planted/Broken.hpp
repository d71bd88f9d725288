#pragma once

// A header that does not compile when asked not to, so the test can read
// where the compiler says the error is.
#ifdef ATOLL_PLANTED_BREAK
static_assert(ATOLL_PLANTED_BREAK == 0, "planted error");
#endif
