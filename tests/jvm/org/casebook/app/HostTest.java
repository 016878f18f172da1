package org.casebook.app;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.lang.invoke.MethodHandles;
import java.lang.reflect.Field;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.regex.Pattern;

/**
 * Drives libcasebook as the Android activity would: load, attributes, init, surface, frames,
 * touches, pause and resume, on a real VM.
 *
 * <p>Usage: HostTest LIBRARY ASSET_DIR STORE_FILE MODE, MODE being "openurl" (the activity on
 * the class path has openURL), "no-openurl" (it has not, and there is no audio class), "draws"
 * (frames drawn into a GL context, which is then lost and made again) or "sound" (case 1 played
 * through the recording player). Exit code 0 on success, 1 with a message otherwise.
 */
public final class HostTest {
    private static final String ACTIVITY = "org/casebook/app/AppActivity";
    private static final String SIGNATURE = "(Ljava/lang/String;)V";
    private static final Pattern AD_UNIT = Pattern.compile("ca-app-pub-[0-9]{16}/[0-9]{10}");
    // Waits are counted in game time, so a slow machine only makes the test slower; this bounds
    // a wait whose game time never comes.
    private static final double WALL_LIMIT_SECONDS = 120;

    private static final class Failure extends RuntimeException {
        private static final long serialVersionUID = 1L;

        Failure(String message) { super(message); }
    }

    /** What NamedActivity and its copies were handed, method name first. */
    static final List<String> namedCalls = Collections.synchronizedList(new ArrayList<>());

    private final String library;
    private final String assetDir;
    private final Path storeFile;
    private final boolean hasOpenUrl;
    private final boolean draws;
    private final boolean sound;
    private final List<String> log = new ArrayList<>();

    private HostTest(String[] args) {
        library = args[0];
        assetDir = args[1];
        storeFile = Path.of(args[2]);
        if (!List.of("openurl", "no-openurl", "draws", "sound").contains(args[3])) {
            throw new Failure("unknown mode " + args[3]);
        }
        draws = args[3].equals("draws");
        sound = args[3].equals("sound");
        hasOpenUrl = !args[3].equals("no-openurl");
    }

    public static void main(String[] args) {
        if (args.length != 4) {
            System.err.println(
                "usage: HostTest LIBRARY ASSET_DIR STORE_FILE openurl|no-openurl|draws|sound");
            System.exit(1);
        }
        try {
            new HostTest(args).run();
        } catch (Failure f) {
            System.err.println("HostTest " + args[3] + ": FAILED: " + f.getMessage());
            System.exit(1);
        } catch (Throwable t) {
            System.err.println("HostTest " + args[3] + ": FAILED: " + t);
            t.printStackTrace();
            System.exit(1);
        }
        System.out.println("HostTest " + args[3] + ": passed");
        System.exit(0);
    }

    private static void check(boolean ok, String message) {
        if (!ok) throw new Failure(message);
    }

    private void run() throws Exception {
        Files.deleteIfExists(storeFile);
        checkActivityMatchesMode();

        System.load(library);
        takeLog();
        check(log.stream().anyMatch(l -> l.startsWith("D/main: ")),
            "the load hook wrote no debug line tagged main: " + log);

        callsBeforeLaunchAreIgnored();
        if (draws) {
            drawsAndSurvivesContextLoss();
            return;
        }
        if (sound) {
            playsThroughTheAppsPlayers();
            return;
        }

        int[] attrs = CasebookNative.nativeGLContextAttrs();
        check(Arrays.equals(attrs, new int[] {8, 8, 8, 8, 24, 8}),
            "GL context attributes " + Arrays.toString(attrs));

        int launch = takeLog();
        CasebookNative.nativeInit(assetDir, storeFile.toString());
        CasebookNative.nativeSurfaceCreated(1024, 768);
        expectScene("HelloWorld", "after the launch");
        renderFor(2.5);
        expectScene("HelloWorld", "after the title's entrance");
        if (hasOpenUrl) {
            List<String> calls = openUrlCalls();
            check(calls.size() == 1, "openURL calls after the launch: " + calls.size());
            String id = calls.get(0);
            check(id.length() == 38 && AD_UNIT.matcher(id).matches(),
                "openURL argument has not the ad-unit shape (" + id.length() + " chars)");
        } else {
            expectWarning(launch, "openURL", "the failed lookup of openURL");
        }
        expectAdUnitNeverLogged();
        touchFloodsStayBounded();

        // PLAY has come to rest at design (512, 100): pixel (512, 768 - 100).
        CasebookNative.nativeTouchBegan(0, 512f, 668f);
        CasebookNative.nativeTouchEnded(0, 512f, 668f);
        renderFor(1.0);
        expectScene("LevelScene", "after tapping PLAY");

        pauseStopsGameTime();

        CasebookNative.nativeSurfaceCreated(1920, 1080);
        renderFor(0.2);
        expectScene("LevelScene", "after the surface changed size");
        if (hasOpenUrl) {
            check(openUrlCalls().size() == 1,
                "openURL calls after the level select and a resize: " + openUrlCalls().size());
        }

        hostCallFailuresReturnCleanly();
        hostCallNamesGoToJniInModifiedUtf8();
        if (hasOpenUrl) hostCallsReachTheActivity();

        expectAdUnitNeverLogged();
        audioLookupsLeaveNothingPending();
    }

    private static final int WIDTH = 1024;
    private static final int HEIGHT = 768;
    private static final String NO_CONTEXT =
        "I/renderer: no GL context is current: frames are not drawn";

    // As on a device: the context goes in the background and a new one comes with the return.
    private void drawsAndSurvivesContextLoss() {
        int mark = takeLog();
        CasebookNative.nativeInit(assetDir, storeFile.toString());
        CasebookNative.nativeSurfaceCreated(WIDTH, HEIGHT);
        CasebookNative.nativeSurfaceCreated(WIDTH, HEIGHT);
        frame();
        expectScene("HelloWorld", "after a launch without a GL context");
        takeLog();
        List<String> launch = log.subList(mark, log.size());
        long said = launch.stream().filter(l -> l.equals(NO_CONTEXT)).count();
        check(said == 1, "lines about the missing context: " + said + " in " + launch);
        check(CasebookDiagnostics.nativeLastFrame()[0] == -1,
            "a frame drawn without a context");

        check(CasebookDiagnostics.nativeMakeContext(WIDTH, HEIGHT),
            "no GL context: " + log.subList(takeLog(), log.size()));
        CasebookNative.nativeSurfaceCreated(WIDTH, HEIGHT);
        renderFor(2.5);
        expectScene("HelloWorld", "after the title's entrance");
        long[] title = CasebookDiagnostics.nativeLastFrame();
        check(title[0] > WIDTH * HEIGHT / 2, "the title is blank: " + title[0] + " pixels lit");

        // The same context at another size: a resize, which keeps the textures.
        CasebookNative.nativeSurfaceCreated(WIDTH / 2, HEIGHT / 2);
        frame();
        check(CasebookDiagnostics.nativeLastFrame()[0] > 0, "nothing drawn after a resize");
        CasebookNative.nativeSurfaceCreated(WIDTH, HEIGHT);

        // Paused, nothing moves: the frames before and after the loss are the same picture.
        CasebookNative.nativeOnPause();
        frame();
        long[] before = CasebookDiagnostics.nativeLastFrame();
        long decoded = CasebookDiagnostics.nativeDecodedPictures();
        check(before[0] > WIDTH * HEIGHT / 2, "the paused title is blank: " + before[0]);
        check(decoded > 0, "no pictures decoded for the title");

        CasebookDiagnostics.nativeDestroyContext();
        check(CasebookDiagnostics.nativeMakeContext(WIDTH, HEIGHT), "no second GL context");
        CasebookNative.nativeSurfaceCreated(WIDTH, HEIGHT);
        frame();
        long[] after = CasebookDiagnostics.nativeLastFrame();
        check(after[0] == before[0] && after[1] == before[1],
            "the frame after the context loss differs: " + after[0] + " pixels lit, "
                + before[0] + " before");
        // The renderer keeps no copy of its pictures: the new context has them from the files.
        long again = CasebookDiagnostics.nativeDecodedPictures();
        check(again == 2 * decoded,
            "pictures decoded for the new context: " + (again - decoded) + " of " + decoded);
        CasebookNative.nativeOnResume();
        renderFor(0.2);
        check(CasebookDiagnostics.nativeLastFrame()[0] > WIDTH * HEIGHT / 2,
            "the title is blank after the return");
        CasebookDiagnostics.nativeDestroyContext();
    }

    private static final String AUDIO_CLASS = "org/casebook/app/CasebookAudio";
    // The pack, under a name beyond the Basic Multilingual Plane (the build links it).
    private static final String SOUND_ASSETS = "sound assets \u00e9\ud83d\udd0e";

    private static final class SoundStep {
        final String what;
        final Runnable action;
        final List<String> heard;

        SoundStep(String what, Runnable action, String... heard) {
            this.what = what;
            this.action = action;
            this.heard = List.of(heard);
        }
    }

    // Case 1, with the sound on and off, reaches the recording player call by call, each with
    // its file's full path.
    private void playsThroughTheAppsPlayers() throws Exception {
        playerClass().getMethod("install").invoke(null);
        String dir = storeFile.getParent() + "/" + SOUND_ASSETS;
        String music = "music play " + dir + "/news_intro.mp3 loop";
        String click = effect(dir, "Button Tap.wav");
        String miss = effect(dir, "Wrong_tap.wav");
        SoundStep[] steps = {
            new SoundStep("the launch", () -> {
                CasebookNative.nativeInit(dir, storeFile.toString());
                CasebookNative.nativeSurfaceCreated(1024, 768);
                frame();
            }, music, "effects resume", "music resume", music),
            new SoundStep("the title's entrance", () -> renderFor(2.5)),
            new SoundStep("PLAY", () -> {
                tap(512, 668);
                renderFor(1.0);
                expectScene("LevelScene", "after PLAY");
            }, click),
            new SoundStep("case 1's card", () -> {
                tap(502, 397);
                renderFor(0.6);
                expectScene("LevelScene1", "after case 1's card");
            }, click, "effects resume", "music resume", music),
            new SoundStep("a find", () -> tap(541, 503), effect(dir, "Correct_tap.mp3")),
            new SoundStep("a miss", () -> tap(200, 118), miss),
            new SoundStep("the background", this::background, "music pause", "effects pause"),
            new SoundStep("the foreground", this::foreground, "music resume", "effects resume"),
            new SoundStep("the settings", () -> {
                tap(970, 716);
                renderFor(0.6);
            }, click),
            new SoundStep("the switch off", () -> tap(970, 634), "effects stop", "music stop"),
            new SoundStep("a miss with the sound off", () -> tap(200, 118)),
            new SoundStep("the background with the sound off", this::background),
            new SoundStep("the foreground with the sound off", this::foreground),
            new SoundStep("the switch on", () -> tap(970, 634),
                "effects resume", "music resume", music),
        };
        for (SoundStep step : steps)
            expectHeard(step);

        playerClass().getField("throwNext").setBoolean(null, true);
        int mark = takeLog();
        expectHeard(new SoundStep("a miss that the player throws at", () -> tap(200, 118), miss));
        expectWarning(mark, "audio playEffect threw", "the player's exception");
        expectHeard(new SoundStep("the miss after it", () -> tap(200, 118), miss));
        expectScene("LevelScene1", "after the player threw");
    }

    private static String effect(String dir, String file) {
        return "effect " + dir + "/" + file + " 1.0 0.0 1.0";
    }

    private void expectHeard(SoundStep step) {
        int before = soundCalls().size();
        step.action.run();
        List<String> calls = soundCalls();
        List<String> heard = calls.subList(before, calls.size());
        check(heard.equals(step.heard), step.what + ": the player heard " + heard);
    }

    private void tap(float x, float y) {
        CasebookNative.nativeTouchBegan(0, x, y);
        CasebookNative.nativeTouchEnded(0, x, y);
        frame();
    }

    private void background() {
        CasebookNative.nativeOnPause();
        frame();
    }

    private void foreground() {
        CasebookNative.nativeOnResume();
        frame();
    }

    // The process's lookup says once whether the audio class is missing; a class without the
    // players' methods says so in one line and leaves no exception pending (-Xcheck:jni).
    private void audioLookupsLeaveNothingPending() {
        takeLog();
        long said = log.stream().filter(l -> l.contains(AUDIO_CLASS)).count();
        check(said == (hasOpenUrl ? 0 : 1), "lines about the audio class: " + said + " in " + log);
        if (!hasOpenUrl) expectWarning(0, AUDIO_CLASS + " not found", "the missing audio class");

        int mark = takeLog();
        int found = CasebookDiagnostics.nativeLookUpPlayers(NAMED);
        check(found == 0, "players' methods found in " + NAMED + ": " + found);
        takeLog();
        List<String> lookup = log.subList(mark, log.size());
        check(lookup.size() == 1 && lookup.get(0).startsWith("W/casebook: ")
                  && lookup.get(0).contains("stopAllEffects()V"),
            "the lookup in a class without the methods logged " + lookup);
    }

    private void checkActivityMatchesMode() throws Exception {
        Class<?> activity = Class.forName("org.casebook.app.AppActivity");
        boolean found;
        try {
            activity.getMethod("openURL", String.class);
            found = true;
        } catch (NoSuchMethodException e) {
            found = false;
        }
        check(found == hasOpenUrl, "the class path's AppActivity does not fit the mode");
    }

    private void callsBeforeLaunchAreIgnored() {
        CasebookNative.nativeRender();
        CasebookNative.nativeTouchBegan(0, 1f, 1f);
        CasebookNative.nativeTouchEnded(0, 1f, 1f);
        CasebookNative.nativeOnPause();
        CasebookNative.nativeOnResume();
        CasebookNative.nativeSurfaceCreated(1024, 768); // before nativeInit
        CasebookNative.nativeRender();
        check(CasebookDiagnostics.nativeRunningSceneName().isEmpty(), "a scene runs before the launch");
        check(CasebookDiagnostics.nativeGameSeconds() == 0, "game time moved before the launch");
        check(!CasebookDiagnostics.nativeCallHost(ACTIVITY, "openURL", SIGNATURE, "x", false),
            "a host call went through before the launch");
    }

    // Floods far beyond any screen's rate between two frames, on the title (where only PLAY
    // reacts): moves of many touches, then of one touch that ends where its last move was.
    private void touchFloodsStayBounded() {
        final int bound = 256;
        frame();
        CasebookDiagnostics.nativeTouches();
        for (int round = 0; round < 100; ++round) {
            for (int id = 1; id <= 10_000; ++id)
                CasebookNative.nativeTouchMoved(id, id % 1024, round);
        }
        frame();
        float[] many = CasebookDiagnostics.nativeTouches();
        check(many[0] <= bound, "moves of many touches queued " + many[0] + " events");

        CasebookNative.nativeTouchBegan(0, 100f, 100f);
        for (int i = 0; i < 1_000_000; ++i)
            CasebookNative.nativeTouchMoved(0, 100f + i % 500, 100f + i % 300);
        CasebookNative.nativeTouchMoved(0, 123.5f, 456.25f);
        frame();
        float[] one = CasebookDiagnostics.nativeTouches();
        check(one[0] <= bound, "moves of one touch queued " + one[0] + " events");
        check(one[1] == 123.5f && one[2] == 456.25f,
            "the last move handed on is at " + one[1] + "," + one[2]);

        int mark = takeLog();
        CasebookNative.nativeTouchEnded(0, 123.5f, 456.25f);
        frame();
        takeLog();
        List<String> ended = log.subList(mark, log.size());
        check(ended.contains("casebook: x==>123.500000,y==>311.750000"),
            "the touch's end after the flood: " + ended);
        expectScene("HelloWorld", "after the touch floods");
    }

    private void pauseStopsGameTime() {
        CasebookNative.nativeOnPause();
        double before = CasebookDiagnostics.nativeGameSeconds();
        for (int i = 0; i < 5; ++i)
            frame();
        check(CasebookDiagnostics.nativeGameSeconds() == before, "game time moved in the background");
        CasebookNative.nativeOnResume();
        renderFor(0.2);
        expectScene("LevelScene", "after pause and resume");
    }

    private void hostCallFailuresReturnCleanly() {
        int mark = takeLog();
        check(!CasebookDiagnostics.nativeCallHost(
                  "org/casebook/app/NoSuchActivity", "openURL", SIGNATURE, "x", false),
            "a call on a missing class reported success");
        expectWarning(mark, "NoSuchActivity", "the missing class");
        check(!CasebookDiagnostics.nativeCallHost(ACTIVITY, "openURL", SIGNATURE, null, false),
            "a call with null text reported success");
        if (!hasOpenUrl) {
            mark = takeLog();
            check(!CasebookDiagnostics.nativeCallHost(ACTIVITY, "openURL", SIGNATURE, "x", true),
                "a call on a new thread found a missing method");
            expectWarning(mark, "openURL", "the missing method on a new thread");
        } else {
            check(openUrlCalls().size() == 1, "a failed host call reached openURL");
        }
    }

    private void hostCallsReachTheActivity() throws Exception {
        int before = openUrlCalls().size();
        String text = "caf\u00e9 \u2603 \ud83d\udd0e \u0000 end";
        check(CasebookDiagnostics.nativeCallHost(ACTIVITY, "openURL", SIGNATURE, text, false),
            "a host call failed");
        check(CasebookDiagnostics.nativeCallHost(ACTIVITY, "openURL", SIGNATURE, "threaded", true),
            "a host call from a new thread failed");
        List<String> calls = openUrlCalls();
        check(calls.size() == before + 2, "host calls reached openURL " + (calls.size() - before));
        check(calls.get(before).equals(text), "the text changed on its way through");
        check(calls.get(before + 1).equals("threaded"), "the threaded call's text changed");

        String secret = "ca-app-pub-1234567890123456/1234567890";
        activityField("throwNext").setBoolean(null, true);
        int mark = takeLog();
        check(CasebookDiagnostics.nativeCallHost(ACTIVITY, "openURL", SIGNATURE, secret, false),
            "a throwing openURL was not called");
        check(openUrlCalls().size() == before + 3, "the throwing openURL was not reached");
        expectWarning(mark, "threw", "the exception that openURL threw");
        takeLog();
        check(log.stream().noneMatch(l -> l.contains(secret)), "the host call's text was logged");
    }

    private static final String NAMED = "org/casebook/app/NamedActivity";

    private static final class NameCase {
        final String what, classPath, method, recorded;

        NameCase(String what, String classPath, String method, String recorded) {
            this.what = what;
            this.classPath = classPath;
            this.method = method;
            this.recorded = recorded;
        }
    }

    // Names beyond the Basic Multilingual Plane are found (under -Xcheck:jni, which rejects
    // standard UTF-8 for them); a NUL inside a name does not cut it short.
    private void hostCallNamesGoToJniInModifiedUtf8() throws Exception {
        String wideClass = "org/casebook/app/Named\uD835\uDC9CActivity";
        defineNamedActivityAs(wideClass);
        NameCase[] cases = {
            new NameCase("a class name beyond the BMP", wideClass, "openURL", "openURL a"),
            new NameCase("a method name beyond the BMP", NAMED, "open\uD835\uDC9CURL",
                "open\uD835\uDC9CURL b"),
            new NameCase("a NUL in the class name", NAMED + "\u0000Other", "openURL", null),
            new NameCase("a NUL in the method name", NAMED, "openURL\u0000Other", null),
        };
        char text = 'a';
        for (NameCase c : cases) {
            namedCalls.clear();
            int mark = takeLog();
            String argument = String.valueOf(text++);
            boolean called = CasebookDiagnostics.nativeCallHost(
                c.classPath, c.method, SIGNATURE, argument, false);
            check(called == (c.recorded != null), c.what + ": the call returned " + called);
            List<String> expected = c.recorded == null ? List.of() : List.of(c.recorded);
            check(namedCalls.equals(expected), c.what + ": recorded " + namedCalls);
            if (c.recorded == null) expectWarning(mark, "not found", c.what);
        }
    }

    // Defines NamedActivity again under another name: its class file with the constant that
    // holds its own name replaced. Class files keep their texts in modified UTF-8, as
    // DataInput.readUTF and DataOutput.writeUTF do.
    private static void defineNamedActivityAs(String internalName) throws Exception {
        byte[] original;
        try (InputStream in = HostTest.class.getResourceAsStream("NamedActivity.class")) {
            if (in == null) throw new Failure("NamedActivity.class is not on the class path");
            original = in.readAllBytes();
        }
        DataInputStream from = new DataInputStream(new ByteArrayInputStream(original));
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        DataOutputStream to = new DataOutputStream(bytes);
        to.writeLong(from.readLong()); // magic and version
        int constants = from.readUnsignedShort();
        to.writeShort(constants);
        for (int i = 1; i < constants; ++i) {
            int tag = from.readUnsignedByte();
            to.writeByte(tag);
            i += copyConstant(tag, from, to, internalName);
        }
        from.transferTo(to);
        MethodHandles.lookup().defineClass(bytes.toByteArray());
    }

    // Copies one constant after its tag; returns the extra slots it takes.
    private static int copyConstant(int tag, DataInputStream from, DataOutputStream to,
                                    String internalName) throws IOException {
        switch (tag) {
            case 1: // Utf8
                String text = from.readUTF();
                to.writeUTF(text.equals(NAMED) ? internalName : text);
                return 0;
            case 5: // Long
            case 6: // Double
                to.writeLong(from.readLong());
                return 1;
            case 7: // Class
            case 8: // String
            case 16: // MethodType
            case 19: // Module
            case 20: // Package
                to.writeShort(from.readUnsignedShort());
                return 0;
            case 15: // MethodHandle
                to.writeByte(from.readUnsignedByte());
                to.writeShort(from.readUnsignedShort());
                return 0;
            case 3: // Integer
            case 4: // Float
            case 9: // Fieldref
            case 10: // Methodref
            case 11: // InterfaceMethodref
            case 12: // NameAndType
            case 17: // Dynamic
            case 18: // InvokeDynamic
                to.writeInt(from.readInt());
                return 0;
            default:
                throw new Failure("NamedActivity.class has a constant of tag " + tag);
        }
    }

    private void frame() {
        CasebookNative.nativeRender();
        try {
            Thread.sleep(16);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new Failure("interrupted");
        }
    }

    private void renderFor(double gameSeconds) {
        double until = CasebookDiagnostics.nativeGameSeconds() + gameSeconds;
        long deadline = System.nanoTime() + (long) (WALL_LIMIT_SECONDS * 1e9);
        while (CasebookDiagnostics.nativeGameSeconds() < until) {
            check(System.nanoTime() < deadline, "game time does not advance");
            frame();
        }
    }

    private void expectScene(String name, String when) {
        String running = CasebookDiagnostics.nativeRunningSceneName();
        check(name.equals(running), "running scene " + when + " is '" + running + "', not " + name);
    }

    // Collects the lines written since the last call; returns how many were collected before.
    private int takeLog() {
        int before = log.size();
        log.addAll(Arrays.asList(CasebookDiagnostics.nativeTakeLog()));
        return before;
    }

    private void expectWarning(int since, String mention, String what) {
        takeLog();
        List<String> recent = log.subList(since, log.size());
        check(recent.stream().anyMatch(l -> l.startsWith("W/casebook: ") && l.contains(mention)),
            "no warning about " + what + ": " + recent);
    }

    private void expectAdUnitNeverLogged() {
        takeLog();
        for (String line : log) {
            check(!AD_UNIT.matcher(line).find(), "the ad-unit identifier was logged: " + line);
        }
    }

    private static Field activityField(String name) throws ReflectiveOperationException {
        return Class.forName("org.casebook.app.AppActivity").getField(name);
    }

    private static Class<?> playerClass() throws ReflectiveOperationException {
        return Class.forName("org.casebook.app.RecordingPlayer");
    }

    @SuppressWarnings("unchecked")
    private static List<String> soundCalls() {
        try {
            return new ArrayList<>((List<String>) playerClass().getField("calls").get(null));
        } catch (ReflectiveOperationException e) {
            throw new Failure("RecordingPlayer has no calls: " + e);
        }
    }

    @SuppressWarnings("unchecked")
    private static List<String> openUrlCalls() {
        try {
            return new ArrayList<>((List<String>) activityField("openUrlCalls").get(null));
        } catch (ReflectiveOperationException e) {
            throw new Failure("AppActivity has no openUrlCalls: " + e);
        }
    }
}
