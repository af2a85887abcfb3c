/* A stand-in for the handler: a program of its own that carries a copy of
   the handler's resources (its version strings, manifest and icon), as
   anyone can copy them. It does nothing. */
int main(void) { return 0; }
