// fixedSqrt as defined, every step a divide; a build whose target has 128-bit
// products lists FixedSqrtWide.cpp instead.
#include "realplane/FixedSqrt.h"

#include "realplane/NewtonRoot.h"

uint32_t fixedSqrt(uint32_t n) { return newtonRoot<newtonStepFromEstimate>(n); }
