package org.casebook.app;

/** A host activity that has no openURL. */
public final class AppActivity {
    private AppActivity() {}
}
