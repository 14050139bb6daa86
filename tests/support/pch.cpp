// The unit that the shared precompiled headers of the test programs are built with.
