package org.casebook.app;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** Stands in for the host activity: records what the game hands to openURL. */
public final class AppActivity {
    private AppActivity() {}

    public static final List<String> openUrlCalls = Collections.synchronizedList(new ArrayList<>());

    /** When set, the next openURL records its argument and then throws. */
    public static volatile boolean throwNext = false;

    public static void openURL(String s) {
        openUrlCalls.add(s);
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("openURL refused " + s);
        }
    }
}
