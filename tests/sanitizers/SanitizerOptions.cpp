// The options the sanitizer builds' test programs run with, built in so that ctest, test
// discovery and a run by hand behave alike (the environment's *SAN_OPTIONS still add to
// them). A report of any sanitizer ends the program with a failure.

extern "C" const char* __asan_default_options();
extern "C" const char* __ubsan_default_options();
extern "C" const char* __lsan_default_options();
extern "C" const char* __tsan_default_options();

extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1:suppressions=" KESTRIN_SANITIZER_DIR "/ubsan.supp";
}

extern "C" const char* __lsan_default_options()
{
    return "suppressions=" KESTRIN_SANITIZER_DIR "/lsan.supp";
}

// The longest access history the runtime keeps, so that a report shows both stacks.
extern "C" const char* __tsan_default_options()
{
    return "halt_on_error=1:second_deadlock_stack=1:history_size=7:suppressions=" KESTRIN_SANITIZER_DIR "/tsan.supp";
}
