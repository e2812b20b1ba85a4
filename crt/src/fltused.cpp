// The compiler references _fltused from every image that uses floating
// point; Microsoft's C runtime defines it in its static part, which this
// target does not have. Its value is never read.
extern "C" int _fltused = 0;
