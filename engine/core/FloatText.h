#pragma once
// The shortest text of a floating value that reads back to the same value, in the form
// std::to_chars(first, last, value) writes it: the fewest significant digits, fixed or
// scientific notation whichever is shorter (fixed on a tie), exponent "e+NN"/"e-NN". For C++
// libraries that lack the floating to_chars (the web's); finite values only.
#include <string>

namespace engine {

std::string ShortestText(double value);
std::string ShortestText(float value);

}  // namespace engine
