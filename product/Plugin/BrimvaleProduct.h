#pragma once

#include "Basics/ProductInfo.h"

// KORVEN Brimvale's facts, for the processor, the preset manager and the window. Name, maker, web
// site and version come from the build (the plug-in's CMake target and the project's VERSION), so
// that hosts and the window read the same ones.
const ProductInfo& brimvaleProduct();
