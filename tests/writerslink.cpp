// Links every object of the writers' library into a program without the
// test framework: the build fails when a writer comes to need it.
int main() { return 0; }
