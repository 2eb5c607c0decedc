#pragma once
// Symbol visibility of the runtime library: everything else is hidden.

#define DDRT_API __attribute__((visibility("default")))
