#pragma once
// The one 4x4 inverse of the code base: the host's, the binding's and the XNA-style matrices
// all invert through it, each keeping its own answer for a singular matrix.
namespace host {

// The inverse of a 4x4 matrix as the adjugate over the determinant, from the 2x2 minors of
// the upper and lower row pairs, in double (so a well-conditioned float matrix keeps full
// float accuracy). a and out hold the 16 elements row by row; column by column works the
// same, as the inverse of the transpose is the transpose of the inverse. Returns the
// determinant: when it is 0, out holds infinities or NaN.
double invert4x4(const double a[16], double out[16]);

}  // namespace host
