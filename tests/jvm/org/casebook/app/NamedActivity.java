package org.casebook.app;

/**
 * A host class that HostTest defines again under names JNI must take in modified UTF-8; its
 * methods record what they are handed in HostTest.namedCalls.
 */
final class NamedActivity {
    private NamedActivity() {}

    public static void openURL(String s) {
        HostTest.namedCalls.add("openURL " + s);
    }

    // A method name beyond the Basic Multilingual Plane: open, U+1D49C, URL.
    public static void open\uD835\uDC9CURL(String s) {
        HostTest.namedCalls.add("open\uD835\uDC9CURL " + s);
    }
}
