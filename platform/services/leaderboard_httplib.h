#pragma once
// cpp-httplib as Debian builds it: the library is compiled with OpenSSL, zlib and brotli, and its
// header must be read with the same switches or the classes would not match the library. The
// header is not warning-clean, so it is read as a system header.
#pragma GCC system_header

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#include <httplib.h>
