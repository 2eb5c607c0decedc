#!/usr/bin/env python3
"""ddinspect serve in a real browser: headless Chromium driven through WebDriver opens the
page against the reference host and against the simulated transmitter, walks its pages,
switches the language, writes values, decodes a status byte, runs a method, and saves the
device's configuration, compares it and loads it back. Screenshots of the main views go to
the folder given with --screenshots.
"""

import argparse
import glob
import json
import os
import re
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as ready
from selenium.webdriver.support.select import Select
from selenium.webdriver.support.ui import WebDriverWait

WAIT = 20  # seconds any one thing may take to appear


class Program:
    """A program left running, its stdout read line by line (on a thread of its own) with a
    time limit."""

    def __init__(self, words):
        self.process = subprocess.Popen(words, stdout=subprocess.PIPE, stderr=sys.stderr, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def line_matching(self, pattern, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                line = self.lines.get(timeout=max(0.1, deadline - time.monotonic()))
            except queue.Empty:
                break
            if line is None:
                break
            found = re.search(pattern, line)
            if found:
                return found
        raise AssertionError(f"{self.process.args[0]} printed no line matching {pattern}")

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Check:
    def __init__(self):
        self.failures = []

    def that(self, condition, what):
        print(("ok   " if condition else "FAIL ") + what, flush=True)
        if not condition:
            self.failures.append(what)


def serve(args, *extra, device=None):
    words = [args.ddinspect, "--component", args.component]
    if device:
        words += ["--device", device]
    words += ["serve", "--listen", "127.0.0.1:0", *extra]
    program = Program(words)
    url = program.line_matching(r"(http://127\.0\.0\.1:\d+/\S*)").group(1)
    return program, url


def browser(downloads):
    """Headless Chromium that saves downloads in the folder `downloads` without asking."""
    options = webdriver.ChromeOptions()
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--window-size=1280,900", "--lang=en"):
        options.add_argument(flag)
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    if os.path.exists("/usr/bin/chromium"):
        options.binary_location = "/usr/bin/chromium"
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return driver


def wait(driver, condition):
    # The page renders its view anew when the language or the structure changes: an element
    # found a moment ago may be gone, and is looked for again.
    return WebDriverWait(driver, WAIT, ignored_exceptions=(
        NoSuchElementException, StaleElementReferenceException)).until(condition)


def click(driver, find):
    """Clicks the element `find(driver)` answers, finding it again if the page replaced it."""
    def attempt(d):
        find(d).click()
        return True
    wait(driver, attempt)


def text(driver, css):
    """The text of the element at `css`, once it has one."""
    return wait(driver, lambda d: d.find_element(By.CSS_SELECTOR, css).text or False)


def open_page(driver, url):
    driver.get(url)
    wait(driver, lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true")


def nav(driver, menu):
    return driver.find_elements(By.CSS_SELECTOR, f'#menus button[data-menu="{menu}"]')


def go(driver, menu):
    click(driver, lambda d: nav(d, menu)[0])
    return wait(driver, ready.presence_of_element_located((By.CSS_SELECTOR, f'#page [data-menu="{menu}"]')))


def row(driver, name):
    return wait(driver, ready.presence_of_element_located((By.CSS_SELECTOR, f'#page .row[data-name="{name}"]')))


def write(driver, name, value):
    """Types or chooses `value` in the row's edit and writes it; answers the row's message."""
    def attempt(d):
        control = row(d, name).find_element(By.CSS_SELECTOR, ".input")
        if control.tag_name == "select":
            Select(control).select_by_value(value)
        else:
            control.clear()
            control.send_keys(value)
        row(d, name).find_element(By.CSS_SELECTOR, "form.edit button").click()
        return True
    wait(driver, attempt)
    return wait(driver, lambda d: (lambda text: text if text and text != "writing…" else False)(
        row(d, name).find_element(By.CSS_SELECTOR, ".message").text))


def text_with(driver, css, *pieces):
    """The text of the element at `css` once it holds every one of `pieces`."""
    return wait(driver, lambda d: (lambda t: t if all(p in t for p in pieces) else False)(
        d.find_element(By.CSS_SELECTOR, css).text))


def table_row(driver, css, name):
    """The cells' texts of the row of variable `name` in the table at `css`."""
    return wait(driver, lambda d: [cell.text for cell in d.find_elements(
        By.CSS_SELECTOR, f'{css} tr[data-name="{name}"] td')] or False)


def downloaded(folder, seconds=WAIT):
    """The one file Chromium has finished downloading into `folder`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        done = [f for f in glob.glob(os.path.join(folder, "*")) if not f.endswith(".crdownload")]
        if done:
            return done[0]
        time.sleep(0.1)
    raise AssertionError(f"nothing was downloaded into {folder}")


def save_configuration(driver, args, check, downloads):
    """Saves the device's configuration from the page: the file it downloaded."""
    go(driver, "configuration")
    click(driver, lambda d: d.find_element(By.ID, "cfg-save"))
    path = downloaded(downloads)
    name = os.path.basename(path)
    check.that(re.fullmatch(r"PH-4711-\d{4}-\d\d-\d\d\.json", name) is not None,
               f"the configuration is saved as <tag>-<date>.json ({name})")
    with open(path, encoding="utf-8") as file:
        document = json.load(file)
    check.that(document["format"] == "pelora-dd configuration" and document["device"]["deviceId"] == 1234567,
               "the file is the configuration document of the device")
    said = text_with(driver, "#cfg-save-result", "Saved as")
    check.that(name in said, f"the page says where it saved ({said})")
    return path, document


def compare_and_load(driver, args, check, saved, document):
    """Compares the saved file with the device, where prime_unit is now mV; tries a file of
    another device revision; then loads the saved file after its plan, and reads the report."""
    go(driver, "configuration")
    driver.find_element(By.ID, "cfg-compare-file").send_keys(saved)
    summary = text_with(driver, "#cfg-compare-result", "differ")
    cells = table_row(driver, "#cfg-differences", "prime_unit")
    check.that("pH" in cells[1] and "mV" in cells[2],
               f"compare shows the unit as the file and the device hold it ({summary}: {cells})")
    shot(driver, args, "configuration-compare.png")

    other = os.path.join(os.path.dirname(saved), "other-revision.json")
    document = dict(document, device=dict(document["device"], deviceRevision=document["device"]["deviceRevision"] + 1))
    with open(other, "w", encoding="utf-8") as file:
        json.dump(document, file)
    driver.find_element(By.ID, "cfg-load-file").send_keys(other)
    refusal = text_with(driver, "#cfg-load-result", "device revision")
    check.that("Load it all the same" in refusal and "--other-revision" not in refusal,
               f"a file of another revision asks to be loaded all the same ({refusal})")
    click(driver, lambda d: d.find_element(By.ID, "cfg-other-revision"))
    plan = text_with(driver, "#cfg-load-result", "The plan")
    check.that("loading it as asked" in plan, f"asked again, its plan says so ({plan})")
    click(driver, lambda d: d.find_element(By.ID, "cfg-cancel"))
    text_with(driver, "#cfg-load-result", "Nothing was sent")

    driver.find_element(By.ID, "cfg-load-file").send_keys(saved)
    plan = text_with(driver, "#cfg-load-result", "The plan", "Write these values to the device?")
    cells = table_row(driver, "#cfg-load-result .cfg-plan", "prime_unit")
    check.that("write_pv_units (command 44)" in plan and "mV" in cells[1] and "pH" in cells[2],
               f"the plan writes the unit from mV back to pH ({cells})")
    shot(driver, args, "configuration-plan.png")
    click(driver, lambda d: d.find_element(By.ID, "cfg-load-confirm"))
    report = text_with(driver, "#cfg-report", "What the device holds now")
    cells = table_row(driver, "#cfg-report", "prime_unit")
    check.that(cells[1] == "written" and "pH" in cells[2],
               f"the report says the unit was written and read back ({cells})")
    check.that("The device holds every value of the file." in report, "the load is complete")
    shown = driver.find_element(By.CSS_SELECTOR, '#page [data-menu="configuration"]').text
    check.that("null" not in shown and "undefined" not in shown and "[object" not in shown,
               "the page shows texts, no empty values or objects")
    driver.execute_script("document.getElementById('cfg-report').scrollIntoView()")
    shot(driver, args, "configuration-report.png")


def visible_text(driver, css="body"):
    """What a user reads in the element at `css`: its rendered text."""
    return driver.find_element(By.CSS_SELECTOR, css).text


def page_width(driver):
    """How far the page reaches to the right, and how wide the window is."""
    return driver.execute_script(
        "return [document.documentElement.scrollWidth, document.documentElement.clientWidth];")


def looks_drawn(driver, check, what):
    """The page shows texts, no objects or empty values, and fits the window."""
    shown = visible_text(driver)
    wide, window = page_width(driver)
    bad = [word for word in ("[object", "undefined", "NaN") if word in shown]
    check.that(not bad and wide <= window,
               f"{what}: no {bad or 'object texts'}, {wide} px wide in a window of {window} px")


def every_page(driver, check, what):
    """Opens every page the menu lists and looks at what it draws."""
    names = [button.get_attribute("data-menu") for button in
             driver.find_elements(By.CSS_SELECTOR, "#menus button[data-menu]")]
    for name in names:
        if name == "configuration":
            continue
        go(driver, name)
        shown = visible_text(driver, "#page")
        wide, window = page_width(driver)
        if "[object" in shown or wide > window:
            check.that(False, f"{what}: the page {name} draws objects or is {wide} px wide ({window})")
            return
    check.that(len(names) > 5, f"{what}: all {len(names)} pages draw texts and fit the window")


def shot(driver, args, name):
    path = os.path.join(args.screenshots, name)
    driver.save_screenshot(path)
    return path


def offline(args, driver, check):
    program, url = serve(args, "--set", "version=0")
    try:
        open_page(driver, url)
        check.that("Pelora" in driver.find_element(By.ID, "device-name").text, "the device's name is shown")
        check.that(driver.execute_script(
            "const i = document.getElementById('icon'); return i.complete && i.naturalWidth > 0;"),
            "the device icon is shown")
        identity = text_with(driver, "#identity", "Pelora")
        check.that("no device" in identity, f"the first page says there is no device ({identity})")
        looks_drawn(driver, check, "the first page")
        shot(driver, args, "offline-device.png")
        every_page(driver, check, "offline")
        go(driver, "Page_Mainparameter")
        check.that(wait(driver, lambda d: row(d, "prime_unit").find_element(By.CSS_SELECTOR, ".input")
                        .tag_name) == "select",
                   "an enumeration is edited from a list")
        shot(driver, args, "offline-main-parameter.png")
        for page in ("Page_Dravik", "Page_Validate"):
            check.that(len(nav(driver, page)) == 1, f"version 0 shows {page}")

        Select(driver.find_element(By.ID, "language")).select_by_value("de")
        wait(driver, lambda d: d.find_element(By.CSS_SELECTOR, '#page [data-menu="Page_Mainparameter"] h2').text
             == "Hauptparameter")
        check.that(wait(driver, lambda d: nav(d, "Page_Mainparameter")[0].text) == "Hauptparameter",
                   "the German label is shown")
        check.that(nav(driver, "device")[0].text == "Gerät" and
                   "Schreiben" in visible_text(driver, "#page") and
                   visible_text(driver, "label:has(#language) span") == "Sprache",
                   "the page's own words are German")
        shot(driver, args, "offline-german.png")
        go(driver, "configuration")
        check.that(wait(driver, lambda d: "Konfiguration speichern" in visible_text(d, "#page")),
                   "the configuration page speaks German too")
        go(driver, "Page_Mainparameter")
        Select(driver.find_element(By.ID, "language")).select_by_value("fr")
        wait(driver, lambda d: nav(d, "device")[0].text == "Appareil")
        check.that("Écrire" in visible_text(driver, "#page"), "the page's own words are French")
        Select(driver.find_element(By.ID, "language")).select_by_value("kt")
        wait(driver, lambda d: nav(d, "device")[0].text == "Device")
        check.that("Write" in visible_text(driver, "#page"), "kt falls back to English")
        Select(driver.find_element(By.ID, "language")).select_by_value("en")
        wait(driver, lambda d: nav(d, "Page_Mainparameter")[0].text == "Main parameter")

        go(driver, "Page_Devicedata_Online")
        message = write(driver, "tag", "ph lab 7")
        check.that("packed text" not in message and "Refused" not in message,
                   f"a tag in small letters is taken, as the command line takes it ({message})")

        go(driver, "Page_Controller_online")
        message = write(driver, "setpoint", "17")
        check.that("Refused" in message and "17 is above the range -2 to 16" in message,
                   f"an out-of-range value is refused ({message})")
        shot(driver, args, "offline-refused.png")

        go(driver, "configuration")
        check.that("reference host" in text(driver, '#page [data-menu="configuration"] .cfg p'),
                   "without a device the page saves the reference host's values")
        help_text = text(driver, "#cfg-load-help")
        check.that("needs a device" in help_text and not driver.find_element(By.ID, "cfg-load-file").is_enabled(),
                   f"without a device loading is not offered ({help_text})")
        shot(driver, args, "offline-configuration.png")
    finally:
        program.stop()

    program, url = serve(args, "--set", "version=2")
    try:
        open_page(driver, url)
        wait(driver, lambda d: nav(d, "Page_MirValo"))
        for page in ("Page_Dravik", "Page_Validate"):
            check.that(len(nav(driver, page)) == 0, f"version 2 hides {page}")
        phone(driver, args, check)
    finally:
        program.stop()


def phone(driver, args, check):
    """On a 390x844 phone the menu folds behind a button: the first page is on the first
    screen, and every page fits the width."""
    driver.set_window_size(390, 844)
    try:
        wait(driver, lambda d: d.find_element(By.ID, "menu-toggle").is_displayed())
        menus = driver.find_element(By.ID, "menus")
        top = driver.execute_script("return document.getElementById('page').getBoundingClientRect().top;")
        check.that(not menus.is_displayed() and top < 844 / 2,
                   f"on a phone the menu is folded and the page starts at {top:.0f} px")
        looks_drawn(driver, check, "the first page on a phone")
        shot(driver, args, "phone-device.png")
        click(driver, lambda d: d.find_element(By.ID, "menu-toggle"))
        wait(driver, lambda d: d.find_element(By.ID, "menus").is_displayed())
        go(driver, "Page_Mainparameter")
        check.that(not driver.find_element(By.ID, "menus").is_displayed(),
                   "the menu folds again once a page is chosen")
        looks_drawn(driver, check, "a menu page on a phone")
        shot(driver, args, "phone-main-parameter.png")
    finally:
        driver.set_window_size(1280, 900)


def refresh_counts(driver):
    """The transactions a refresh of the main page and one of every page take, as the API
    reports them to the page's own requests."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const count = (page) => fetch(`/api/view?refresh=1&page=${page}`, {credentials: 'same-origin'})
            .then((r) => r.json()).then((v) => v.refresh.transactions);
        Promise.all([count('Page_Mainparameter'), count('')]).then(done, () => done(null));""")


def shown_refresh(driver):
    """The transactions and milliseconds the page says its last refresh took."""
    said = text_with(driver, "#refresh-stats", "transactions")
    numbers = [int(n) for n in re.findall(r"\d+", said)]
    return numbers[0], numbers[1], said


def first_page_on_device(driver, args, check):
    """The first page read from the device: who it is, the link, what it measures, and the
    status bit the simulator was started with, in the header too."""
    identity = text_with(driver, "#identity", "PH-4711", "1234567")
    check.that("(no value)" not in identity and "connected" in identity,
               f"the first page shows the device's identity read from it ({identity!r})")
    looks_drawn(driver, check, "the first page with a device")
    measured = text_with(driver, "#page .measured", "pH")
    check.that(re.search(r"\d", measured) is not None, f"the first page shows what it measures ({measured!r})")
    chip = wait(driver, lambda d: d.find_element(By.CSS_SELECTOR, "#status-summary .chip[data-category]"))
    said = chip.text
    colour = chip.value_of_css_property("background-color")
    check.that(said and "no status bit" not in said and colour not in ("rgba(0, 0, 0, 0)", "transparent"),
               f"a set status bit shows in the header in colour ({said!r}, {colour})")
    check.that("connected" == driver.find_element(By.ID, "link").text,
               "the link badge speaks of the link only")
    shot(driver, args, "device-first-page.png")


def refresh_and_trend(driver, args, check):
    """At 1 s the main page is refreshed by its own values and the header's alone, the page
    says what it cost, and the trend grows."""
    go(driver, "Page_Mainparameter")
    Select(driver.find_element(By.ID, "interval")).select_by_value("1000")
    points = lambda d: int(d.find_element(By.CSS_SELECTOR, '#trend figure[data-name="sensor_value"]')
                           .get_attribute("data-points"))
    before = wait(driver, points)
    wait(driver, lambda d: points(d) >= before + 2)
    check.that(True, f"the trend of the primary value grows ({before} → {points(driver)} points)")
    check.that("pH" in visible_text(driver, "#trend"), "the trend names its unit")
    shown, milliseconds, said = shown_refresh(driver)
    page, everything = refresh_counts(driver)
    check.that(shown == page and page < everything,
               f"a refresh of the main page sends its own transactions ({said}; the page "
               f"{page}, every page {everything})")
    Select(driver.find_element(By.ID, "interval")).select_by_value("0")


def unit_write(driver, args, check):
    """A unit written is read back with the values in it: no pH number with mV behind it."""
    go(driver, "Page_Mainparameter")
    before = text_with(driver, '#header-values [data-name="sensor_value"] .value', "pH")
    message = write(driver, "prime_unit", "36")
    check.that("response code 0" in message and "mV" in message,
               f"a valid write shows the device's answer ({message})")
    after = text_with(driver, '#header-values [data-name="sensor_value"] .value', "mV")
    check.that(after.split()[0] != before.split()[0],
               f"the primary value is read again in the new unit ({before} → {after})")
    shot(driver, args, "device-write.png")


def damping_write(driver, check):
    """A damping the device keeps at the nearest value it takes shows that value in its field."""
    go(driver, "Page_Mainparameter")
    if not driver.find_elements(By.CSS_SELECTOR, '#page .row[data-name="sensor_damping_value"]'):
        return
    message = write(driver, "sensor_damping_value", "3.5")
    field = wait(driver, lambda d: row(d, "sensor_damping_value").find_element(By.CSS_SELECTOR, ".input")
                 .get_attribute("value"))
    check.that(field == "4", f"the field takes the damping the device keeps ({field}; {message})")


def link_lost(driver, args, check, sim):
    """Once the simulator stops, the values read before are greyed with their time, and a
    write says the link, not the value, is the trouble."""
    go(driver, "Page_Mainparameter")
    sim.stop()
    Select(driver.find_element(By.ID, "interval")).select_by_value("1000")
    wait(driver, lambda d: "lost" in d.find_element(By.ID, "link").get_attribute("class"))
    stale = wait(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#page .value.stale .read-at"))
    colour = stale[0].value_of_css_property("color")
    check.that(re.search(r"\d\d:\d\d:\d\d", stale[0].text) is not None and "29, 35, 42" not in colour,
               f"values read before the link was lost are greyed with their time ({stale[0].text}, {colour})")
    check.that(driver.find_elements(By.CSS_SELECTOR, "#header-values .value.stale"),
               "the header's values are greyed too")
    Select(driver.find_element(By.ID, "interval")).select_by_value("0")
    message = write(driver, "prime_unit", "59")
    check.that(message.startswith("Not written: no link to the device"),
               f"a write without a link says so ({message})")
    shot(driver, args, "device-link-lost.png")


def on_device(args, driver, check, downloads):
    state = tempfile.mkdtemp(prefix="web-browser-test-")
    sim = Program([args.pelora_sim, "--component", args.component, "--hart-ip", "127.0.0.1:0",
                   "--no-udp", "--steady", "--state", os.path.join(state, "state.json"),
                   "--fault", "xmtr_specific_status_2=0x10", "--fault", "xmtr_specific_status_0=0x01"])
    try:
        port = sim.line_matching(r"HART-IP TCP 127\.0\.0\.1:(\d+)").group(1)
        sim.line_matching(r"^ready")
        program, url = serve(args, device=f"hart-ip://127.0.0.1:{port}?timeout=500&retries=1")
        try:
            open_page(driver, url)
            wait(driver, lambda d: "connected" in d.find_element(By.ID, "link").text)
            check.that(True, "the page shows the device connected")
            first_page_on_device(driver, args, check)
            saved, document = save_configuration(driver, args, check, downloads)
            refresh_and_trend(driver, args, check)
            unit_write(driver, args, check)
            compare_and_load(driver, args, check, saved, document)
            damping_write(driver, check)

            go(driver, "status")
            bit = text(driver, '[data-name="xmtr_specific_status_2"] li[data-mask="16"]')
            check.that(len(bit) > 8, f"a status bit is decoded ({bit})")
            first = driver.find_element(By.CSS_SELECTOR, "#page .status-byte")
            check.that(first.find_elements(By.CSS_SELECTOR, "li"),
                       f"the status page shows a byte with set bits first ({first.text!r})")
            folded = driver.find_element(By.CSS_SELECTOR, "#page details.clear-bytes")
            check.that(not folded.get_attribute("open") and "no bit set" in folded.text,
                       f"bytes with no bit set are folded away ({folded.text})")
            shot(driver, args, "device-status.png")

            go(driver, "Page_DeviceState")
            click(driver, lambda d: row(d, "perform_master_reset").find_element(By.CSS_SELECTOR, "button.run"))
            wait(driver, ready.visibility_of_element_located((By.ID, "confirm")))
            question = text(driver, "#confirm-title")
            check.that("Reset device" in question and "perform_master_reset" not in question,
                       f"the method asks to be confirmed by its label ({question})")
            abort_shown = driver.execute_script(
                "const box = document.getElementById('confirm-abort');"
                "return box.checkVisibility() && box.closest('details').open;")
            focused = driver.switch_to.active_element.get_attribute("id")
            check.that(not abort_shown and focused == "confirm-cancel",
                       f"the test option is folded away ({not abort_shown}) and Cancel has the focus ({focused})")
            shot(driver, args, "device-confirm.png")
            click(driver, lambda d: d.find_element(By.ID, "confirm-run"))
            result = text(driver, "#method-result .sends li")
            heading = text(driver, "#method-result h2")
            check.that("command 42" in result and "response code 0" in result and "perform_master_reset" not in result + heading,
                       f"the master reset sent command 42 and says so by labels ({heading}; {result})")
            shot(driver, args, "device-method.png")

            go(driver, "Page_Mainparameter")
            driver.execute_script("window.scrollTo(0, 0)")
            shot(driver, args, "serve-device.png")
            link_lost(driver, args, check, sim)
        finally:
            program.stop()
    finally:
        sim.stop()
        shutil.rmtree(state, ignore_errors=True)


def token(args, check):
    with tempfile.NamedTemporaryFile("w", suffix=".token", delete=False) as file:
        file.write("a-token-of-the-test-0123456789\n")
        path = file.name
    program, url = serve(args, "--token-file", path)
    try:
        base = re.sub(r"\?.*", "", url)
        try:
            urllib.request.urlopen(base + "api/view", timeout=WAIT)
            status = 200
        except urllib.error.HTTPError as error:
            status = error.code
        check.that(status == 401, f"a request without the token is refused ({status})")
        with urllib.request.urlopen(base + "api/view?token=a-token-of-the-test-0123456789",
                                    timeout=WAIT) as answer:
            check.that(answer.status == 200, "a request with the token is served")
    finally:
        program.stop()
        os.unlink(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--ddinspect", required=True)
    parser.add_argument("--pelora-sim", required=True)
    parser.add_argument("--component", required=True)
    parser.add_argument("--screenshots", required=True)
    args = parser.parse_args()
    os.makedirs(args.screenshots, exist_ok=True)
    check = Check()
    token(args, check)
    downloads = tempfile.mkdtemp(prefix="web-browser-downloads-")
    driver = browser(downloads)
    try:
        offline(args, driver, check)
        on_device(args, driver, check, downloads)
    finally:
        driver.quit()
        shutil.rmtree(downloads, ignore_errors=True)
    if check.failures:
        print(f"{len(check.failures)} check(s) failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
