// Whether this build runs under AddressSanitizer, ThreadSanitizer or (with
// clang) UndefinedBehaviorSanitizer: the long match tests play a shorter set
// there.  RINK_SANITIZED_BUILD is defined in such a build.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RINK_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define RINK_SANITIZED_BUILD 1
#endif
#endif

#ifdef RINK_SANITIZED_BUILD
inline constexpr bool sanitizedbuild = true;
#else
inline constexpr bool sanitizedbuild = false;
#endif
