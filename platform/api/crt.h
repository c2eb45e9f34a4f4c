// The pieces of the C run time the saver uses, on the backend's clock so
// that tests can fix them: the time in seconds and the 15-bit random
// generator of the 16-bit C run time (0 to 32767).
#pragma once

long crt_time(void);
void crt_srand(unsigned seed);
int crt_rand(void);
