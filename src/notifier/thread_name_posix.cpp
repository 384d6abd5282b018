/*
 * Names the calling thread through pthread_setname_np and ignores its result.
 */
#include <pthread.h>

#include "notifier/thread_name.h"

namespace quib {

void name_this_thread(const std::string& name) { pthread_setname_np(pthread_self(), name.c_str()); }

}  // namespace quib
