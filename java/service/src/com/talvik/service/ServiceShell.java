package com.talvik.service;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.Properties;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicLong;

/**
 * The demo application launchsvc hosts: reads the properties file it is given, then beats at a
 * steady pace until the host asks it to stop.
 *
 * <p>The host calls the three static methods: {@link #main} on a thread of its own, which returns
 * when the application is done; {@link #cleanup} from any thread, any number of times, to ask for
 * the end; {@link #proc_info} for a one-line status.
 *
 * <p>Properties read (all optional):
 *
 * <ul>
 *   <li>{@code demo.greeting}: the text each beat line shows;
 *   <li>{@code demo.heartbeat.seconds}: the time between beats, 2 by default.
 * </ul>
 */
public final class ServiceShell {
  private static final String NAME = "ServiceShell";
  private static final String DEFAULT_GREETING = "no greeting configured";
  private static final long DEFAULT_HEARTBEAT_SECONDS = 2;

  private static final long START_NANOS = System.nanoTime();
  private static final CountDownLatch STOP = new CountDownLatch(1);
  private static final AtomicLong BEATS = new AtomicLong();
  private static final AtomicInteger STOP_REQUESTS = new AtomicInteger();

  private ServiceShell() {}

  /** Runs until {@link #cleanup} is called; args[0] is the properties file. */
  public static void main(String[] args) throws InterruptedException {
    Properties properties = args.length > 0 ? load(args[0]) : new Properties();
    if (args.length == 0) say("no properties file given; running with the defaults");
    String greeting = properties.getProperty("demo.greeting", DEFAULT_GREETING);
    long heartbeat = heartbeatSeconds(properties);

    say("running; a beat every " + heartbeat + " s until the host stops it");
    while (!STOP.await(heartbeat, TimeUnit.SECONDS)) {
      say("beat " + BEATS.incrementAndGet() + ": " + greeting);
    }
    say("stopped after " + BEATS.get() + " beats");
  }

  /**
   * Asks {@link #main} to return. Safe from any thread and any number of times; only the first call
   * changes anything.
   */
  public static void cleanup() {
    int request = STOP_REQUESTS.incrementAndGet();
    // Said before main is let go, so the line comes before the host's closing line.
    say(request == 1 ? "stop requested" : "stop requested again (" + request + " requests)");
    STOP.countDown();
  }

  /** Uptime, beats, stop requests and heap, on one line. */
  public static String proc_info() {
    Runtime runtime = Runtime.getRuntime();
    double uptime = (System.nanoTime() - START_NANOS) / 1e9;
    return String.format(
        "%s: up %.1f s, %d beats, %d stop requests, %.1f MiB free of %.1f MiB heap",
        NAME,
        uptime,
        BEATS.get(),
        STOP_REQUESTS.get(),
        runtime.freeMemory() / 1048576.0,
        runtime.totalMemory() / 1048576.0);
  }

  /** The file's properties; none, after saying why, when it cannot be read. */
  private static Properties load(String file) {
    Properties properties = new Properties();
    try (InputStream in = Files.newInputStream(Path.of(file))) {
      properties.load(in);
      say("read " + properties.size() + " properties from " + file);
    } catch (NoSuchFileException e) {
      say("properties file " + file + " does not exist; running with the defaults");
    } catch (InvalidPathException e) {
      say("properties file " + file + " is no usable path here (" + e.getReason() + ")");
    } catch (IOException | IllegalArgumentException e) {
      say("properties file " + file + " cannot be read (" + e + "); running with the defaults");
    }
    return properties;
  }

  private static long heartbeatSeconds(Properties properties) {
    String value = properties.getProperty("demo.heartbeat.seconds");
    if (value == null) return DEFAULT_HEARTBEAT_SECONDS;
    try {
      long seconds = Long.parseLong(value.trim());
      if (seconds > 0) return seconds;
    } catch (NumberFormatException e) {
      // reported below
    }
    say("demo.heartbeat.seconds=" + value + " is no positive whole number; using "
        + DEFAULT_HEARTBEAT_SECONDS);
    return DEFAULT_HEARTBEAT_SECONDS;
  }

  private static void say(String text) {
    System.out.println(NAME + ": " + text);
  }
}
