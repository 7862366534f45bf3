import pytest

import package_checks
import support


@pytest.fixture
def deck(tmp_path):
    """A small generated deck: three slides with notes and two pictures."""
    return support.write_deck(tmp_path / "deck.pptx", slides=3, notes=True, picture_sizes=[3000, 70000])


def pytest_report_header(config):
    folder = support.corpus_dir()
    office = support.soffice()
    schema = package_checks.schema_checks_available()
    return [f"velbrix corpus: {folder if folder else 'none found (corpus tests skip)'}",
            f"LibreOffice: {office if office else 'not found (LibreOffice-written decks and render tests skip)'}",
            f"schema checks: {'openxml-audit' if schema else 'openxml-audit not installed (left out)'}"]
